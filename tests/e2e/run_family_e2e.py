#!/usr/bin/env python3
"""The stored form of every family of components in real windows under Xvfb.

Starts its own Xvfb, runs "e2e_lorm_geometry family", which reads each forms/Family*.dfm
as the program reads its stored forms and shows the five forms side by side, saves a
screenshot of the screen and checks on it that every form is on the display in its own
colour and that every control it shows is painted (not left black, and not only the form's
colour where it stands); no two controls of one parent may cover each other. Then the
forms close and the program must end with exit code 0.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb).
"""
import os
import sys

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import SKIP, Display, Program, driver_args, fail, read_log, shot, skip_without  # noqa: E402

SCREEN = "1640x780x24"
FORMS = ["FamilyGrid", "FamilyDropDowns", "FamilyOffice", "FamilyToolBars", "FamilyRibbon"]


def samples(x, y, w, h):
    """The centre of a rectangle and four points halfway between it and the corners."""
    return [(x + w // 2, y + h // 2), (x + w // 4, y + h // 4), (x + 3 * w // 4, y + h // 4),
            (x + w // 4, y + 3 * h // 4), (x + 3 * w // 4, y + 3 * h // 4)]


def main():
    args = driver_args()
    if skip_without(args, "Xvfb"):
        return SKIP
    with Display(args.out, SCREEN) as d:
        program = Program(args, d, "family", verb="family", ready_timeout=60)
        log = program.log
        lines = read_log(log)
        forms, form_colour, backgrounds, controls = {}, {}, [], []
        for line in lines:
            w = line.split()
            if w[0] == "form":
                forms[w[1]] = tuple(int(v) for v in w[2:6])
                form_colour[w[1]] = w[6]
            elif w[0] == "background":
                backgrounds.append((int(w[1]), int(w[2]), w[3]))
            elif w[0] == "control":
                controls.append((w[1], w[2], tuple(int(v) for v in w[3:7])))
            elif w[0] in ("overlap", "error"):
                fail(line)
        if sorted(forms) != sorted(FORMS):
            fail("forms shown: %s" % sorted(forms))
        if not backgrounds:
            fail("no form has a free client point")
        points = [(x, y) for x, y, _ in backgrounds]
        for _, _, r in controls:
            points += samples(*r)
        picture = os.path.join(args.out, "family_forms.png")
        colour = shot(args.xtool, d.env, picture, points)
        for x, y, want in backgrounds:
            if colour[(x, y)] != want:
                fail("the form at (%d, %d) shows %s, not its colour %s" % (x, y, colour[(x, y)], want))
        unpainted = []
        for form, name, rect in controls:
            seen = {colour[p] for p in samples(*rect)}
            if seen <= {"000000"} or seen <= {form_colour[form]}:
                unpainted.append("%s.%s %s %s" % (form, name, rect, sorted(seen)))
        if unpainted:
            fail("controls not painted:\n  " + "\n  ".join(unpainted))
        program.quit(timeout=60)
        print("passed: %d forms, %d controls; screenshot %s" % (len(forms), len(controls), picture))
        return 0


if __name__ == "__main__":
    sys.exit(main())
