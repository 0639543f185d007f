#!/usr/bin/env python3
"""The grid's date editor and its calendar under Xvfb, through the keyboard: F2 opens the
editor on a date cell and Alt+Down drops its calendar over the grid's orange cells. Three
times over, a day is moved in the calendar and Esc closes it: the calendar leaves the screen
(the sampled pixel under it is the grid's again), the edit goes on with the value the
editor had and the cell keeps its text; the next Esc ends the edit. Then F2, Alt+Down,
Right and Enter: the calendar closes, the edit ends and the cell holds the next day.
A screenshot of the open calendar when --xtool is given.

Runs under openbox when it is installed (LORM_E2E_MOUSE_WM names another window manager,
"none" runs it bare).

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
"""
import os
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, Program, chosen_manager, driver_args, fail, find_window,  # noqa: E402
                        shot, skip_without, until, xdo)


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool"):
        return SKIP
    with Display(args.out, manager=chosen_manager()) as d:
        display, env = d.display, d.env
        form = Program(args, d, "date")
        xdo(display, "windowfocus", "--sync", find_window(env, "Date", form.proc))
        time.sleep(0.2)

        def key(k):
            xdo(display, "key", k)
            time.sleep(0.15)

        def state():
            """What the program reports: the cells of column 1, (column, row, editing,
            dropped), the current cell's and the calendar's screen rectangles, the editor's
            text."""
            lines = form.report()
            got = {"cells": {}}
            for l in lines:
                w = l.split(" ", 1)
                rest = w[1] if len(w) > 1 else ""
                if w[0] == "cell":
                    r, text = (rest.split(" ", 1) + [""])[:2]
                    got["cells"][int(r)] = text
                elif w[0] == "state":
                    c, r, a, d = rest.split()
                    got["at"] = (int(c), int(r), a == "1", d == "1")
                elif w[0] in ("rect", "calendar"):
                    got[w[0]] = tuple(int(v) for v in rest.split())
                elif w[0] == "text":
                    got["text"] = rest
            return got

        def pixel(x, y, name):
            return shot(args.xtool, env, os.path.join(args.out, name), [(x, y)])[(x, y)]

        def state_at(at, also=lambda s: True):
            """Reports asked again until the program has taken the keys before (late on a
            busy machine): until its state is `at` and also(report) holds; the last report."""
            return until(state, lambda s: s.get("at") == at and also(s))

        def pixel_until(x, y, done, name, timeout=SETTLE):
            """The pixel at (x, y) once done(pixel) holds, or when the time is up."""
            deadline = time.time() + timeout
            while True:
                got = pixel(x, y, name)
                if done(got) or time.time() > deadline:
                    return got
                time.sleep(0.1)

        s = state_at((1, 1, False, False))
        if s["at"] != (1, 1, False, False):
            fail("the grid starts at %r" % (s["at"],))
        start = dict(s["cells"])
        key("F2")
        s = state_at((1, 1, True, False))
        if s["at"] != (1, 1, True, False):
            fail("F2 gave %r" % (s["at"],))
        # A point of the grid's orange cells under where the calendar drops, right of the
        # cells' texts.
        rx, ry, rw, rh = s["rect"]
        px, py = rx + rw - 16, ry + rh + 50
        grid_colour = pixel(px, py, "date_before.png")
        # Up in the editor changes its value: Esc over the calendar must keep it.
        key("Up")
        shown = until(state, lambda s: s.get("text") != start[1])["text"]
        if shown == start[1]:
            fail("Up did not change the editor's value (%s)" % shown)
        for round_ in (1, 2, 3):
            key("alt+Down")
            s = state_at((1, 1, True, True))
            if s["at"] != (1, 1, True, True):
                fail("Alt+Down (round %d) gave %r" % (round_, s["at"]))
            cx, cy, cw, ch = s["calendar"]
            if not (cx <= px < cx + cw and cy <= py < cy + ch):
                fail("the calendar %r does not cover the sampled point %r" % (s["calendar"], (px, py)))
            over = pixel_until(px, py, lambda c: c != grid_colour, "date_calendar.png")
            if over == grid_colour:
                fail("the calendar does not show at %r (round %d)" % ((px, py), round_))
            key("Right")
            key("Escape")
            s = state_at((1, 1, True, False), lambda s: s.get("calendar", ())[2:] == (0, 0))
            if s["at"] != (1, 1, True, False):
                fail("Esc over the calendar (round %d) gave %r" % (round_, s["at"]))
            if s["calendar"][2:] != (0, 0):
                fail("the calendar is still on screen after Esc (round %d): %r" % (round_, s["calendar"]))
            if s["text"] != shown:
                fail("Esc over the calendar changed the editor's value to %s (was %s)" % (s["text"], shown))
            if s["cells"] != start:
                fail("Esc over the calendar changed the cells: %r" % (s["cells"],))
            back = pixel_until(px, py, lambda c: c == grid_colour, "date_closed.png")
            if back != grid_colour:
                fail("the screen at %r shows %s after Esc, not the grid's %s" % ((px, py), back, grid_colour))
        key("Escape")
        s = state_at((1, 1, False, False))
        if s["at"] != (1, 1, False, False):
            fail("the second Esc gave %r" % (s["at"],))
        if s["cells"] != start:
            fail("Esc changed the cells: %r" % (s["cells"],))
        # Enter over the calendar takes its day and ends the edit.
        key("F2")
        key("alt+Down")
        s = state_at((1, 1, True, True))
        if s["at"] != (1, 1, True, True):
            fail("Alt+Down gave %r" % (s["at"],))
        key("Right")
        key("Return")
        want = start[1].replace("14", "15")
        s = state_at((1, 1, False, False), lambda s: s["cells"].get(1) == want)
        if s["at"] != (1, 1, False, False):
            fail("Enter over the calendar gave %r" % (s["at"],))
        if s["cells"][1] != want:
            fail("Enter over the calendar wrote %r, not %r" % (s["cells"][1], want))
        back = pixel_until(px, py, lambda c: c == grid_colour, "date_after.png")
        if back != grid_colour:
            fail("the screen at %r shows %s after Enter, not the grid's %s" % ((px, py), back, grid_colour))
        form.quit()
        print("passed; calendar screenshot " + os.path.join(args.out, "date_calendar.png"))
        return 0


if __name__ == "__main__":
    sys.exit(main())
