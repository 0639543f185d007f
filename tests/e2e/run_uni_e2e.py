#!/usr/bin/env python3
"""End-to-end test of Cyrillic typing into the unicode edit and combo box.

Starts its own Xvfb, sets the keyboard layouts "us,ru" with setxkbmap, runs e2e_uni_form,
clicks into the edit and the combo box and types Russian words with xdotool, and checks
that both controls hold exactly those words. Escape closes the form.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or setxkbmap).
"""
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, driver_args, fail, positions, read_log, skip_without,  # noqa: E402
                        wait_for_line, wait_quiet, xdo)

EDIT_WORD = "Привет"
COMBO_WORD = "Ёж"


def main():
    args = driver_args(xtool=None)
    if skip_without(args, "Xvfb", "xdotool", "setxkbmap"):
        return SKIP
    with Display(args.out, keyboard=True, SDL_VIDEODRIVER="x11") as d:
        display, env = d.display, d.env
        log = os.path.join(args.out, "uni.log")
        # A log left by an earlier run would answer "ready" before this program writes its own.
        if os.path.exists(log):
            os.remove(log)
        proc = d.spawn([args.program, "--log", log])
        if not wait_for_line(log, lambda l: l == "ready", 60, proc):
            fail("the form did not come up:\n" + "\n".join(read_log(log)))
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)],
                       env=env, capture_output=True, timeout=15)
        at = positions(read_log(log))
        for name, word in (("edit", EDIT_WORD), ("combo", COMBO_WORD)):
            x, y = at[name]
            xdo(display, "mousemove", str(x), str(y), "click", "1")
            time.sleep(0.2)
            xdo(display, "type", "--delay", "40", word)
            # Until the program shows the whole word (late on a busy machine), then quiet.
            wait_for_line(log, lambda l: l == "%s text %s" % (name, word), SETTLE, proc)
            wait_quiet(log, proc)
        lines = read_log(log)
        edit = [l for l in lines if l.startswith("edit text ")]
        combo = [l for l in lines if l.startswith("combo text ")]
        xdo(display, "key", "Escape")
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("the form did not close on Escape")
        if not edit or edit[-1] != "edit text " + EDIT_WORD:
            fail("the unicode edit holds %r, not %r" % (edit[-1:] or None, EDIT_WORD))
        if not combo or combo[-1] != "combo text " + COMBO_WORD:
            fail("the unicode combo box holds %r, not %r" % (combo[-1:] or None, COMBO_WORD))
    print("PASSED")
    return 0


if __name__ == "__main__":
    sys.exit(main())
