#!/usr/bin/env python3
"""A mark-up hint under Xvfb: the grid switches the application to mark-up hints, the hint
is shown over the grid while the form's entry keeps the focus, and a screenshot of the
screen is saved.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb).
"""
import os
import sys

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import SKIP, Display, Program, driver_args, fail, shot, skip_without  # noqa: E402


def main():
    args = driver_args()
    if skip_without(args, "Xvfb"):
        return SKIP
    with Display(args.out) as d:
        form = Program(args, d, "hint", report=False)
        picture = os.path.join(args.out, "markup_hint.png")
        shot(args.xtool, d.env, picture)
        form.quit(timeout=30)
        lines = form.lines()
        if "focus entry yes" not in lines:
            fail("the form's entry lost the focus: %s" % lines)
        if "hint markup shown" not in lines:
            fail("no mark-up hint shown: %s" % lines)
    print("passed; screenshot " + picture)
    return 0


if __name__ == "__main__":
    sys.exit(main())
