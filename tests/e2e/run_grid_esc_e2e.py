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
import os
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SKIP, Display, Program, chosen_manager, driver_args, fail, find_window, shot,  # noqa: E402
                        skip_without, until, xdo)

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
    args = driver_args(xtool=False)
    if skip_without(args, "Xvfb", "xdotool"):
        return SKIP
    with Display(args.out, manager=chosen_manager()) as d:
        display, env = d.display, d.env
        form = Program(args, d, "esc")
        proc = form.proc
        xdo(display, "windowfocus", "--sync", find_window(env, "Esc", proc))
        time.sleep(0.2)

        def key(k):
            xdo(display, "key", k)
            time.sleep(0.12)

        def state():
            """The stored cells and (column, row, editing) from the program."""
            lines = form.report()
            cells, at = {}, None
            for l in lines:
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

        start, at = until(state, lambda st: st[1] == (1, 1, False))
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
                # Reports asked again until the program has taken the keys (late on a busy machine).
                _, at = until(state, lambda st: st[1] == (c, r, True))
                if at != (c, r, True):
                    fail("F2 on (%d, %d) gave %r" % (c, r, at))
                opened = shown[0]
                for how, what in CHANGES[c]:
                    if how == "key":
                        key(what)
                    else:
                        xdo(display, "type", "--delay", "100", what)
                        time.sleep(0.3)
                _, at = until(state, lambda st: st[1] == (c, r, True) and shown[0] != opened)
                if at != (c, r, True) or shown[0] == opened:
                    fail("the change in (%d, %d) gave %r showing %s (opened with %s)" % (c, r, at, shown[0], opened))
                key("Escape")
                # Until the pop-up is closed and the edit ended; an editor whose first Esc
                # only closes its own pop-up stays editing, and is given the next one below.
                cells, at = until(state, lambda st: not popup[0] and st[1] is not None and not st[1][2], timeout=3)
                if popup[0]:
                    fail("Esc in (%d, %d) left the multi-column list's pop-up open" % (c, r))
                if at[2]:
                    # Esc over an open pop-up may only close it: the next one ends the edit.
                    key("Escape")
                    cells, at = until(state, lambda st: st[1] == (c, r, False))
                if at != (c, r, False):
                    fail("Esc in (%d, %d) left %r" % (c, r, at))
                if cells != start:
                    changed = {k: (start[k], v) for k, v in cells.items() if start.get(k) != v}
                    fail("Esc in (%d, %d) changed the stored cells %r" % (c, r, changed))
        picture = None
        if args.xtool:
            picture = os.path.join(args.out, "grid_esc.png")
            shot(args.xtool, env, picture)
        form.quit()
        print("passed" + ("; screenshot " + picture if picture else ""))
        return 0


if __name__ == "__main__":
    sys.exit(main())
