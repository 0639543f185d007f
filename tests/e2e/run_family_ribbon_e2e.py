#!/usr/bin/env python3
"""The ribbon family's stored form (forms/FamilyRibbon.dfm) driven as a user does.

Starts its own Xvfb and openbox, runs "e2e_family_driven ribbon", and with xdotool:
- the form, a window that openbox stacks among other programs' windows, casts no shadow of
  ours (one could not follow what comes to lie beneath it): beside it the desktop shows as
  it is, when shown and after the window manager has moved it;
- Alt pressed and released over the form brings up the tab key tips (the tip window, a
  small white-to-blue label with a dark letter, shows under the tab: sampled on the
  screenshot), Escape takes them away;
- a double click on the active tab minimises the ribbon (the page area goes: the
  "Открыть" button's pixels become the form's colour);
- a click on the tab shows the page in the floating ribbon, laid out as it was docked:
  "Открыть" and "Сохранить" on one row, side by side, at the same distance as docked, and
  painted (their caption pixels dark on the screenshot).
Screenshots of each step go to the output folder.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or openbox).
"""
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, Program, driver_args, fail, read_log, shot,  # noqa: E402
                        skip_without, until, xdo)

SCREEN = "800x600x24"
DESKTOP = "d0d4dc"


class Session:
    def __init__(self, args, env, display, log, proc):
        self.args, self.env, self.display, self.log, self.proc = args, env, display, log, proc

    def report(self):
        """The program's last report: {key: [fields]} with repeated keys in lists."""
        lines = read_log(self.log)
        last = len(lines) - 1 - lines[::-1].index("ready") if "ready" in lines else -1
        first = last - 1
        while first >= 0 and lines[first] != "ready":
            first -= 1
        out = {}
        for line in lines[first + 1:last]:
            w = line.split()
            out.setdefault(w[0], []).append(w[1:])
        return out

    def has(self, line):
        lines = read_log(self.log)
        if "ready" not in lines:
            return False
        last = len(lines) - 1 - lines[::-1].index("ready")
        first = last - 1
        while first >= 0 and lines[first] != "ready":
            first -= 1
        return line in lines[first + 1:last]

    def wait(self, line, what, timeout=SETTLE):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.has(line):
                return
            if self.proc.poll() is not None:
                fail("the program ended: %s" % read_log(self.log)[-5:])
            time.sleep(0.05)
        self.shot("failed.png")
        fail("%s: no '%s' in:\n%s" % (what, line, "\n".join(read_log(self.log)[-30:])))

    def shot(self, name, points=()):
        return shot(self.args.xtool, self.env, os.path.join(self.args.out, name), points)

    def button(self, kind, name):
        for w in self.report().get(kind, []):
            if w[0] == name:
                return tuple(int(v) for v in w[1:5])
        fail("no %s %s in the report:\n%s" % (kind, name, "\n".join(read_log(self.log)[-20:])))


def dark(c):
    return sum(int(c[i:i + 2], 16) for i in (0, 2, 4)) < 3 * 110


def dark_points(colour, rect):
    x, y, w, h = rect
    return [p for p, c in colour.items() if x <= p[0] < x + w and y <= p[1] < y + h and dark(c)]


def grid_points(rect, step=2):
    x, y, w, h = rect
    return [(px, py) for px in range(x + 1, x + w - 1, step) for py in range(y + 1, y + h - 1, step)]


def rgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def check_no_shadow(colour, points, where):
    """The pixels at `points`, from the window's edge outwards, show the desktop as it is:
    no shadow, nor a band of what lay there before."""
    seen = [colour[p] for p in points]
    if any(c.lower() != DESKTOP for c in seen):
        fail("%s the desktop %s shows %s" % (where, DESKTOP, seen))


def edge_points(fx, fy, fw, fh):
    """Five points out from the form's right edge and five down from its bottom edge."""
    return [(fx + fw + i, fy + fh // 2) for i in range(5)], [(fx + fw // 2, fy + fh + i) for i in range(5)]


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool", "openbox"):
        return SKIP
    with Display(args.out, SCREEN, manager=True) as d:
        display, env = d.display, d.env
        # A light desktop, so that the form's shadow shows on it.
        if subprocess.run([args.xtool, "root", DESKTOP], env=env, timeout=30).returncode != 0:
            fail("could not paint the desktop")
        form = Program(args, d, "ribbon", verb="ribbon", ready_timeout=60)
        log, proc = form.log, form.proc
        s = Session(args, env, display, log, proc)
        s.wait("expanded", "the ribbon form did not come up", 60)
        time.sleep(0.3)
        rep = s.report()
        fx, fy, fw, fh = (int(v) for v in rep["form"][0])
        docked_open, docked_save = s.button("button", "RibbonOpen"), s.button("button", "RibbonSave")
        s.shot("docked.png")
        tab = tuple(int(v) for v in rep["tab"][0][1:3])

        # No drop shadow of ours beside the form: the light desktop as it is.
        right, below = edge_points(fx, fy, fw, fh)
        colour = s.shot("shadow.png", right + below)
        check_no_shadow(colour, right, "right of the form")
        check_no_shadow(colour, below, "below the form")

        # Alt over the form: the tab tips.
        xdo(display, "mousemove", str(fx + fw // 2), str(fy + fh - 20))
        xdo(display, "click", "1")
        time.sleep(0.2)
        xdo(display, "key", "alt")
        s.wait("keytips on", "Alt pressed and released showed no key tips")
        tips = until(lambda: s.report().get("tip", []), bool)
        if not tips:
            fail("key tip mode without a tab tip window:\n%s" % "\n".join(read_log(log)[-20:]))
        tip = tuple(int(v) for v in tips[0][1:5])

        # The tip's face runs from white down to a light blue; its letter is dark.
        def light_of(colour):
            inside = [colour[p] for p in grid_points(tip, 1)]
            return inside, [c for c in inside if min(int(c[i:i + 2], 16) for i in (0, 2, 4)) >= 0xC8]

        def tip_drawn(colour):
            inside, light = light_of(colour)
            return len(light) >= len(inside) // 2 and bool(dark_points(colour, tip))

        # Taken again until the tip window is painted (late on a busy machine).
        colour = until(lambda: s.shot("keytips.png", grid_points(tip, 1)), tip_drawn)
        inside, light = light_of(colour)
        if len(light) < len(inside) // 2 or not dark_points(colour, tip):
            fail("the tab tip at %s is not drawn on the screen: %s" % (tip, sorted(set(inside))[:12]))
        xdo(display, "key", "Escape")
        s.wait("keytips off", "Escape did not take the key tips away")

        # A double click on the active tab minimises the ribbon. The two clicks go as one
        # xdotool command, 80 ms apart; a busy machine may still hand them to the program far
        # enough apart to be two single clicks on the active tab, which change nothing: then,
        # the ribbon seen not minimised, the double click is given again.
        xdo(display, "mousemove", str(tab[0]), str(tab[1]))
        for _ in range(3):
            xdo(display, "click", "--repeat", "2", "--delay", "80", "1")
            if until(lambda: s.has("minimized"), bool, timeout=10):
                break
            print("the double click on the tab came as two single clicks; given again", flush=True)
        s.wait("minimized", "a double click on the active tab did not minimise the ribbon")
        time.sleep(0.7)  # the double-click timer runs out
        # Taken again until the page area is painted away.
        colour = until(lambda: s.shot("minimized.png", grid_points(docked_open, 1)),
                       lambda c: not dark_points(c, docked_open))
        if dark_points(colour, docked_open):
            fail("the minimised ribbon still shows Открыть at %s" % (docked_open,))

        # A compositing manager draws the shadows itself: the floating page, shown now,
        # casts none of ours (what lies beside it stays as it was).
        compositor = d.spawn([args.xtool, "compositor"], stdout=subprocess.PIPE, text=True)
        if compositor.stdout.readline().strip() != "owned":
            fail("the stand-in compositing manager did not start")
        # A click on the tab floats the page.
        xdo(display, "click", "1")
        s.wait("floating shown", "a click on the tab of the minimised ribbon showed no floating page")
        until(lambda: [w[0] for w in s.report().get("float", [])],
              lambda names: "RibbonOpen" in names and "RibbonSave" in names)
        float_open, float_save = s.button("float", "RibbonOpen"), s.button("float", "RibbonSave")
        s.shot("floating.png")
        wx, wy, ww, wh = next(tuple(int(v) for v in f) for f in s.report()["floating"] if len(f) == 4)
        beside = [(wx + ww + i, wy + wh // 2) for i in range(4)] + [(wx + ww // 2, wy + wh + i) for i in range(4)]
        shown = s.shot("floating-beside.png", beside)
        print("docked", docked_open, docked_save, "floating", float_open, float_save)
        for name, docked, floating in (("Открыть", docked_open, float_open), ("Сохранить", docked_save, float_save)):
            if docked[2:] != floating[2:]:
                fail("%s is %dx%d on the floating page, %dx%d docked" % ((name,) + floating[2:] + docked[2:]))
        # Each caption sits in the middle of its button, painted dark on the light page.
        def middle(rect):
            return (rect[0], rect[1] + rect[3] // 3, rect[2], rect[3] // 3)

        # Taken again until both captions are painted.
        colour = until(lambda: s.shot("floating-check.png", grid_points(float_open, 1) + grid_points(float_save, 1)),
                       lambda c: all(dark_points(c, middle(r)) for r in (float_open, float_save)))
        for name, rect in (("Открыть", float_open), ("Сохранить", float_save)):
            mid = (rect[0], rect[1] + rect[3] // 3, rect[2], rect[3] // 3)
            if not dark_points(colour, mid):
                fail("the floating page shows no caption of %s in the middle of %s" % (name, rect))
        if float_open[1] != float_save[1]:
            fail("the floating page lays its buttons out on two rows: Открыть %s, Сохранить %s (docked %s, %s)" %
                 (float_open, float_save, docked_open, docked_save))
        if float_save[0] - float_open[0] != docked_save[0] - docked_open[0]:
            fail("the floating page places Сохранить %d px after Открыть, docked %d px" %
                 (float_save[0] - float_open[0], docked_save[0] - docked_open[0]))
        # A click on the form's body takes the floating page away: beside it nothing changes.
        xdo(display, "mousemove", str(fx + fw // 2), str(fy + fh - 20))
        xdo(display, "click", "1")
        s.wait("floating hidden", "a click on the form did not take the floating page away")
        time.sleep(0.3)
        hidden = s.shot("floating-gone.png", beside)
        if any(shown[p] != hidden[p] for p in beside):
            fail("with a compositing manager the floating page still casts a shadow of ours: %s, without it %s" %
                 ([shown[p] for p in beside], [hidden[p] for p in beside]))
        # Without the compositing manager the window manager moves the form up and left: beside
        # it, and where its edges were, the desktop as it is.
        compositor.terminate()
        compositor.wait(timeout=10)
        time.sleep(0.3)
        xdo(display, "getactivewindow", "windowmove", str(fx - 40), str(fy - 30))
        time.sleep(0.5)
        right, below = edge_points(fx - 40, fy - 30, fw, fh)
        old_right, old_below = edge_points(fx, fy, fw, fh)
        # Taken again until the desktop is painted where the form's edges were (late on a
        # busy machine); what lies beside the form where it is now is checked on that shot.
        colour = until(lambda: s.shot("moved.png", right + below + old_right + old_below),
                       lambda c: all(c[p].lower() == DESKTOP for p in old_right + old_below))
        check_no_shadow(colour, right, "right of the moved form")
        check_no_shadow(colour, below, "below the moved form")
        check_no_shadow(colour, old_right, "where the form's right edge was")
        check_no_shadow(colour, old_below, "where the form's bottom edge was")
        form.quit(timeout=60)
        print("passed")
        return 0


if __name__ == "__main__":
    sys.exit(main())
