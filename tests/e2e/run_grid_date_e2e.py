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
import argparse
import os
import shutil
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import SKIP, fail, lsan_env, read_log, start_xvfb, wait_for_line, xdo  # noqa: E402
from run_grid_editors_e2e import find_window, start_manager  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--xtool", required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("skipped: no " + tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    xvfb, display = start_xvfb(args.out)
    proc = manager = None
    try:
        env = dict(os.environ, DISPLAY=display)
        lsan_env(env, args.out)
        manager = start_manager(env)
        log = os.path.join(args.out, "date.log")
        report = os.path.join(args.out, "date.report")
        quit_file = os.path.join(args.out, "date.quit")
        for f in (report, quit_file):
            if os.path.exists(f):
                os.remove(f)
        proc = subprocess.Popen([args.program, "--log", log, "--report", report, "--quit", quit_file], env=env)
        if not wait_for_line(log, lambda l: l == "ready" or l.startswith("error"), 30, proc):
            fail("the program did not get ready")
        if "ready" not in read_log(log):
            fail("the program: " + read_log(log)[-1])
        xdo(display, "windowfocus", "--sync", find_window(env, "Date", proc))
        time.sleep(0.2)

        def key(k):
            xdo(display, "key", k)
            time.sleep(0.15)

        def state():
            """What the program reports: the cells of column 1, (column, row, editing,
            dropped), the current cell's and the calendar's screen rectangles, the editor's
            text."""
            before = read_log(log).count("reported")
            open(report, "w").close()
            deadline = time.time() + 10
            while read_log(log).count("reported") == before:
                if time.time() > deadline or proc.poll() is not None:
                    fail("no report")
                time.sleep(0.05)
            lines = read_log(log)
            last = len(lines) - 1 - lines[::-1].index("reported")
            first = last
            while first > 0 and lines[first - 1] != "reported" and lines[first - 1] != "ready":
                first -= 1
            got = {"cells": {}}
            for l in lines[first:last]:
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
            shot = os.path.join(args.out, name)
            s = subprocess.run([args.xtool, "shot", shot, str(x), str(y)], env=env, capture_output=True, text=True,
                               timeout=30)
            if s.returncode != 0:
                fail("no screenshot: " + s.stderr)
            return s.stdout.split()[2]

        def pixel_until(x, y, done, name, timeout=3.0):
            """The pixel at (x, y) once done(pixel) holds, or when the time is up."""
            deadline = time.time() + timeout
            while True:
                got = pixel(x, y, name)
                if done(got) or time.time() > deadline:
                    return got
                time.sleep(0.1)

        s = state()
        if s["at"] != (1, 1, False, False):
            fail("the grid starts at %r" % (s["at"],))
        start = dict(s["cells"])
        key("F2")
        s = state()
        if s["at"] != (1, 1, True, False):
            fail("F2 gave %r" % (s["at"],))
        # A point of the grid's orange cells under where the calendar drops, right of the
        # cells' texts.
        rx, ry, rw, rh = s["rect"]
        px, py = rx + rw - 16, ry + rh + 50
        grid_colour = pixel(px, py, "date_before.png")
        # Up in the editor changes its value: Esc over the calendar must keep it.
        key("Up")
        shown = state()["text"]
        if shown == start[1]:
            fail("Up did not change the editor's value (%s)" % shown)
        for round_ in (1, 2, 3):
            key("alt+Down")
            s = state()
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
            s = state()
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
        s = state()
        if s["at"] != (1, 1, False, False):
            fail("the second Esc gave %r" % (s["at"],))
        if s["cells"] != start:
            fail("Esc changed the cells: %r" % (s["cells"],))
        # Enter over the calendar takes its day and ends the edit.
        key("F2")
        key("alt+Down")
        s = state()
        if s["at"] != (1, 1, True, True):
            fail("Alt+Down gave %r" % (s["at"],))
        key("Right")
        key("Return")
        s = state()
        if s["at"] != (1, 1, False, False):
            fail("Enter over the calendar gave %r" % (s["at"],))
        want = start[1].replace("14", "15")
        if s["cells"][1] != want:
            fail("Enter over the calendar wrote %r, not %r" % (s["cells"][1], want))
        back = pixel_until(px, py, lambda c: c == grid_colour, "date_after.png")
        if back != grid_colour:
            fail("the screen at %r shows %s after Enter, not the grid's %s" % ((px, py), back, grid_colour))
        open(quit_file, "w").close()
        proc.wait(timeout=20)
        if proc.returncode != 0:
            fail("exit code %d" % proc.returncode)
        proc = None
        print("passed; calendar screenshot " + os.path.join(args.out, "date_calendar.png"))
        return 0
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        if manager:
            manager.kill()
            manager.wait()
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
