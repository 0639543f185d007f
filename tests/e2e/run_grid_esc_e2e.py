#!/usr/bin/env python3
"""Esc in the grid's cell editors under Xvfb, through the keyboard: in the combo, unicode
combo, colour picker, float spin, date spin and multi-column list columns, over "1.480", an
empty text and the wide "Этан", each cell is opened with F2, its value changed (an item
picked, a letter typed and an item picked from the list Alt+Down dropped, a colour chosen,
a step up, a row of the pop-up chosen) and the edit ended with Esc. Every cell must keep
the very bytes it stored before; the multi-column list's pop-up must close on that first
Esc. A screenshot of the grid at the end when --xtool is given.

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

# What a user does to change the value of each column's editor.
CHANGES = {
    1: [("key", "alt+Down"), ("key", "Down")],      # combo: open the list, pick an item
    2: [("type", "x"), ("key", "alt+Down"), ("key", "Down")],  # unicode combo: a letter, then an item
    3: [("key", "alt+Down"), ("key", "Right")],     # colour picker: open, choose a colour
    4: [("key", "Up")],                             # float spin: a step up
    5: [("key", "Up")],                             # date spin: a step up
    6: [("key", "alt+Down"), ("key", "Down")],      # multi-column list: open, the next row
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--xtool")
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
        log = os.path.join(args.out, "esc.log")
        report = os.path.join(args.out, "esc.report")
        quit_file = os.path.join(args.out, "esc.quit")
        for f in (report, quit_file):
            if os.path.exists(f):
                os.remove(f)
        proc = subprocess.Popen([args.program, "--log", log, "--report", report, "--quit", quit_file], env=env)
        if not wait_for_line(log, lambda l: l == "ready", 30, proc):
            fail("the program did not get ready")
        xdo(display, "windowfocus", "--sync", find_window(env, "Esc", proc))
        time.sleep(0.2)

        def key(k):
            xdo(display, "key", k)
            time.sleep(0.12)

        def state():
            """The stored cells and (column, row, editing) from the program."""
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
            cells, at = {}, None
            for l in lines[first:last]:
                w = l.split()
                if w[0] == "cell":
                    cells[(int(w[1]), int(w[2]))] = w[3]
                elif w[0] == "state":
                    at = (int(w[1]), int(w[2]), w[3] == "1")
                    shown[0] = w[4]
                    popup[0] = w[5] == "1"
            return cells, at

        shown = [None]
        popup = [False]

        start, at = state()
        if at != (1, 1, False):
            fail("the grid starts at %r" % (at,))
        col, row = 1, 1
        for r in (1, 2, 3):
            for c in (1, 2, 3, 4, 5, 6):
                while col < c:
                    key("Right")
                    col += 1
                while col > c:
                    key("Left")
                    col -= 1
                while row < r:
                    key("Down")
                    row += 1
                key("F2")
                _, at = state()
                if at != (c, r, True):
                    fail("F2 on (%d, %d) gave %r" % (c, r, at))
                opened = shown[0]
                for how, what in CHANGES[c]:
                    if how == "key":
                        key(what)
                    else:
                        xdo(display, "type", "--delay", "100", what)
                        time.sleep(0.3)
                _, at = state()
                if at != (c, r, True) or shown[0] == opened:
                    fail("the change in (%d, %d) gave %r showing %s (opened with %s)" % (c, r, at, shown[0], opened))
                key("Escape")
                cells, at = state()
                if popup[0]:
                    fail("Esc in (%d, %d) left the multi-column list's pop-up open" % (c, r))
                if at[2]:
                    # Esc over an open pop-up may only close it: the next one ends the edit.
                    key("Escape")
                    cells, at = state()
                if at != (c, r, False):
                    fail("Esc in (%d, %d) left %r" % (c, r, at))
                if cells != start:
                    changed = {k: (start[k], v) for k, v in cells.items() if start.get(k) != v}
                    fail("Esc in (%d, %d) changed the stored cells %r" % (c, r, changed))
        shot = None
        if args.xtool:
            shot = os.path.join(args.out, "grid_esc.png")
            if subprocess.run([args.xtool, "shot", shot], env=env, capture_output=True, timeout=30).returncode != 0:
                fail("no screenshot")
        open(quit_file, "w").close()
        proc.wait(timeout=20)
        if proc.returncode != 0:
            fail("exit code %d" % proc.returncode)
        proc = None
        print("passed" + ("; screenshot " + shot if shot else ""))
        return 0
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        if manager:
            manager.kill()
            manager.wait()
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
