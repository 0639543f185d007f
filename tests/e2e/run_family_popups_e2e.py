#!/usr/bin/env python3
"""Every pop-up of the drop-downs family form opened as a user opens it, under Xvfb.

Starts its own Xvfb and runs "e2e_lorm_geometry popups", which shows forms/FamilyDropDowns.dfm
as the program reads its stored forms. Each drop-down of the form is opened with xdotool
through a user's gesture, a click on its drop button or Alt+Down in its text, and its pop-up
must come up. The program tells where the pop-up is and what its content must show there
(colour boxes in their colours, key captions, the clock, the calendar's days, rows and texts);
a screenshot of the display is taken and sampled at those places: each "expect" point must
show its colour, each "ink" rectangle some dark pixel of text or drawing, each "varied"
rectangle at least three colours. Esc closes the pop-up before the next one opens. The
screenshots stay in the output folder (popup-NAME.png).

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
"""
import os
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, Program, driver_args, fail, read_log, shot,  # noqa: E402
                        skip_without, until, wait_for_line, xdo)

SCREEN = "1024x768x24"
# How each drop-down is opened: "button" clicks its drop button, "altdown" clicks into its
# text and presses Alt+Down.
GESTURES = {
    "DropDown": "altdown",
    "ColorPicker": "button",
    "TimePicker": "button",
    "TrackBar": "button",
    "Calculator": "altdown",
    "DateTime": "altdown",
    "MultiColumn": "button",
    "Memo": "altdown",
    "Detail": "button",
}
DARK = 3 * 110  # a pixel darker than this (sum of its channels) is ink


def grid(x, y, w, h, limit=1200):
    """Points covering a rectangle, at most about limit of them."""
    step = 1
    while (w // step + 1) * (h // step + 1) > limit:
        step += 1
    return [(x + i, y + j) for j in range(0, h, step) for i in range(0, w, step)]


def sample(args, env, path, points):
    return shot(args.xtool, env, path, points)


def dark(c):
    return int(c[0:2], 16) + int(c[2:4], 16) + int(c[4:6], 16) < DARK


def check_popup(args, env, name, lines):
    """Samples the content the program told for the pop-up of name; returns the faults."""
    expects, inks, varieds = [], [], []
    for line in lines:
        w = line.split()
        if len(w) < 2 or w[1] != name:
            continue
        if w[0] == "expect":
            expects.append((int(w[2]), int(w[3]), w[4]))
        elif w[0] == "ink":
            inks.append(tuple(int(v) for v in w[2:6]))
        elif w[0] == "varied":
            varieds.append(tuple(int(v) for v in w[2:6]))
    if not expects and not inks and not varieds:
        return ["%s: nothing told about its content" % name]
    points = [(x, y) for x, y, _ in expects]
    for r in inks + varieds:
        points += grid(*r)
    shot = os.path.join(args.out, "popup-%s.png" % name)
    colour = sample(args, env, shot, points)
    faults = []
    for x, y, want in expects:
        if colour[(x, y)] != want:
            faults.append("%s: (%d, %d) shows %s, not %s" % (name, x, y, colour[(x, y)], want))
    for r in inks:
        if not any(dark(colour[p]) for p in grid(*r)):
            faults.append("%s: no ink in %s" % (name, r))
    for r in varieds:
        seen = {colour[p] for p in grid(*r)}
        if len(seen) < 3:
            faults.append("%s: %s shows only %s" % (name, r, sorted(seen)))
    print("%s: %d points, %d texts, %d areas; %s" % (name, len(expects), len(inks), len(varieds), shot), flush=True)
    return faults


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool"):
        return SKIP
    with Display(args.out, SCREEN) as d:
        display, env = d.display, d.env
        form = Program(args, d, "popups", verb="popups", ready_timeout=60)
        log, proc = form.log, form.proc
        at = {}
        for line in read_log(log):
            w = line.split()
            if w[0] == "dropdown":
                at[w[1]] = tuple(int(v) for v in w[2:6])
            elif w[0] == "error":
                fail(line)
        if sorted(at) != sorted(GESTURES):
            fail("drop-downs of the form: %s, expected %s" % (sorted(at), sorted(GESTURES)))
        faults = []
        for name, gesture in GESTURES.items():
            bx, by, ex, ey = at[name]
            if gesture == "button":
                xdo(display, "mousemove", str(bx), str(by), "click", "1")
            else:
                xdo(display, "mousemove", str(ex), str(ey), "click", "1")
                time.sleep(0.2)
                xdo(display, "key", "alt+Down")
            if not wait_for_line(log, lambda l: l == "shown " + name, SETTLE, proc):
                fail("%s: %s did not open its pop-up:\n%s" % (name, gesture, "\n".join(read_log(log)[-12:])))
            time.sleep(0.15)  # the display shows what was painted
            # Sampled again until the content shows (painted late on a busy machine).
            faults += until(lambda: check_popup(args, env, name, read_log(log)), lambda f: not f)
            xdo(display, "key", "Escape")
            if not wait_for_line(log, lambda l: l == "closed " + name, SETTLE, proc):
                fail("%s: Esc did not close its pop-up" % name)
            time.sleep(0.2)
        if faults:
            fail("pop-ups without their content:\n  " + "\n  ".join(faults))
        form.quit(timeout=60)
        print("passed: %d pop-ups opened, each with its content" % len(GESTURES))
        return 0


if __name__ == "__main__":
    sys.exit(main())
