#!/usr/bin/env python3
"""The borders of forms placed in code follow the pointer from the first drag, in real windows
under Xvfb.

Starts its own Xvfb (with openbox when installed, or the window manager LORM_E2E_MOUSE_WM
names; "none" runs it bare), runs "e2e_lorm_geometry sizing", which shows
forms/FamilyToolBars.dfm at (40, 40) and forms/FamilyOffice.dfm beside it, and drags their
borders with xdotool as a person would: the first drag of the tool bar form's right border and
of the office form's bottom border, then a later drag of the other border of each. After each
drag the window on the screen and the form as the program knows it have grown by as much as
the pointer went, and stay where they were placed.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwininfo).
"""
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, Program, chosen_manager, drag_steps, driver_args, fail,  # noqa: E402
                        read_log, shot, skip_without, until, window_geometry, xdo)

SCREEN = "1400x820x24"


def windows(log):
    """The forms' window rectangles as last reported, by form class."""
    lines = read_log(log)
    end = max(i for i, l in enumerate(lines) if l == "ready")
    start = max([i for i, l in enumerate(lines[:end]) if l == "ready"] or [-1]) + 1
    return {w[1]: tuple(int(v) for v in w[2:6]) for w in (l.split() for l in lines[start:end]) if w[0] == "window"}


def x_windows(env, proc, reported):
    """The X window of each form, found by the rectangle the program reports for it."""
    deadline = time.time() + SETTLE
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                               capture_output=True, text=True, timeout=15).stdout.split()
        ids = {}
        for win in found:
            g = window_geometry(env, win)
            for name, r in reported.items():
                if g == r:
                    ids[name] = win
        if len(ids) == len(reported):
            return ids
        time.sleep(0.1)
    fail("the forms' windows %s are not found on the screen" % reported)


def drag_border(display, env, log, proc, name, win, edge, by):
    """Drags the right or bottom border of a form's window by `by` pixels and waits until
    the window on the screen and the program's form agree on the result; checks it."""
    # Read again until the program has taken in what the window manager last did.
    x, y, w, h = until(lambda: window_geometry(env, win), lambda g: g == windows(log)[name])
    before = windows(log)[name]
    if (x, y, w, h) != before:
        fail("%s: the screen shows its window at %s, the program at %s" % (name, (x, y, w, h), before))
    if edge == "right":
        press, move, want = (x + w - 2, y + h // 2), (by, 0), (x, y, w + by, h)
    else:
        press, move, want = (x + w // 2, y + h - 2), (0, by), (x, y, w, h + by)
    xdo(display, *drag_steps(press[0], press[1], move))
    deadline = time.time() + SETTLE
    while True:
        screen, program = window_geometry(env, win), windows(log)[name]
        if screen == want and program == want:
            return
        if time.time() > deadline or proc.poll() is not None:
            fail("%s: its %s border dragged by %d px from %s leaves the window at %s on the screen and %s in the "
                 "program, not %s" % (name, edge, by, (x, y, w, h), screen, program, want))
        time.sleep(0.1)


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool", "xwininfo"):
        return SKIP
    wm = chosen_manager()
    with Display(args.out, SCREEN, manager=wm) as d:
        form = Program(args, d, "sizing", verb="sizing", ready_timeout=60)
        log, proc = form.log, form.proc
        time.sleep(0.5)  # the window manager frames the windows
        # Read again until the program tells both windows where they were placed.
        placed_at = (("TFamilyToolBarsForm", (40, 40)), ("TFamilyOfficeForm", (680, 40)))
        reported = until(lambda: windows(log), lambda r: all(r.get(n, ())[:2] == p for n, p in placed_at))
        for name, placed in placed_at:
            if reported.get(name, ())[:2] != placed:
                fail("%s is at %s, not where it was placed %s" % (name, reported.get(name), placed))
        ids = x_windows(d.env, proc, reported)
        for name, edge, by in (("TFamilyToolBarsForm", "right", 100), ("TFamilyOfficeForm", "bottom", 100),
                               ("TFamilyToolBarsForm", "bottom", 60), ("TFamilyOfficeForm", "right", 60)):
            drag_border(d.display, d.env, log, proc, name, ids[name], edge, by)
        shot(args.xtool, d.env, os.path.join(args.out, "sized.png"))
        form.quit(timeout=60)
    print("passed (%s); screenshot in %s" % (wm or "bare", args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
