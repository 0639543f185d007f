#!/usr/bin/env python3
"""The main gestures of the tool bar and office family forms, in real windows under Xvfb.

Starts its own Xvfb (with openbox when installed, or the window manager LORM_E2E_MOUSE_WM
names; "none" runs it bare), runs "e2e_lorm_geometry gestures", which
shows forms/FamilyToolBars.dfm and forms/FamilyOffice.dfm, and drives them with xdotool as a
person would, reading the screen back after each step:

- tool bars: the form's one file menu is dropped from each control that has it (the menu
  button "Файл", the drop arrow of "Сохранить", the glow button "Сервис"); it must open at
  that control's bottom-left corner (the menu window the program reports, and menu pixels
  there on the screen), only that control may look pressed ("Файл" keeps its face while
  another control drops the menu), and the menu must close by Esc and by a click elsewhere
  on the form, leaving the screen as it was; then the tool bar is torn off by its grip into
  a floating window, whose caption shows its customize and close buttons (a white glyph on
  the caption, lit with a dark glyph under the pointer); the customize button opens the
  option window; dragged back by its caption the bar docks at 26 px in a 28-px dock; the
  form narrowed to 170 px makes the bar end inside it and hide "Сохранить" into the option
  window of its right handle, widened to 528 px gives the bar its length and the button
  back; swept from 528 px down to 60 and back, the program answers after every step, the
  option window opened on the way back closes when the button comes back, and every button
  ends on the bar; floated again, its close button hides it;
- office: the pointer resting on the check box lights its box and leaving it puts the plain
  box back, before and after a click that toggles it; the radio button lights up the same.

Screenshots of the main steps are kept in the output folder. Exit codes: 0 passed, 1 failed,
77 skipped (no Xvfb or xdotool).
"""
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, Program, chosen_manager, drag_steps, driver_args, fail,  # noqa: E402
                        read_log, skip_without, wait_for_line, window_geometry, xdo)

SCREEN = "1180x560x24"


class Session:
    def __init__(self, args, env, display, log, proc):
        self.args, self.env, self.display, self.log, self.proc = args, env, display, log, proc

    def lines(self):
        return read_log(self.log)

    def layout(self):
        """The controls' screen rectangles and the grip point as last reported."""
        lines = self.lines()
        end = max(i for i, l in enumerate(lines) if l == "ready")
        start = max([i for i, l in enumerate(lines[:end]) if l == "ready"] or [-1]) + 1
        rects, grip = {}, None
        for l in lines[start:end]:
            w = l.split()
            if w[0] == "control":
                rects[w[2]] = tuple(int(v) for v in w[3:7])
            elif w[0] == "grip":
                grip = (int(w[1]), int(w[2]))
        return rects, grip

    def state(self):
        """The last reported block as a dict: "control" rectangles by name, and the other
        lines by their first word (a list of their remaining words each)."""
        lines = self.lines()
        end = max(i for i, l in enumerate(lines) if l == "ready")
        start = max([i for i, l in enumerate(lines[:end]) if l == "ready"] or [-1]) + 1
        out = {"control": {}}
        for l in lines[start:end]:
            w = l.split()
            if w[0] == "control":
                out["control"][w[2]] = tuple(int(v) for v in w[3:7])
            else:
                out.setdefault(w[0], []).append(w[1:])
        return out

    def wait_state(self, good, what, timeout=SETTLE):
        """Waits for a reported block that good(state) accepts; returns it."""
        deadline = time.time() + timeout
        while True:
            if any(l == "ready" for l in self.lines()):
                st = self.state()
                if good(st):
                    return st
            if time.time() > deadline or self.proc.poll() is not None:
                fail("%s\n%s" % (what, "\n".join(self.lines()[-16:])))
            time.sleep(0.05)

    def shot(self, points, name="last.png"):
        """Screenshot saved as name; the colours at the points, in order."""
        r = subprocess.run([self.args.xtool, "shot", os.path.join(self.args.out, name)] +
                           [str(v) for p in points for v in p], env=self.env, capture_output=True, text=True,
                           timeout=30)
        if r.returncode != 0:
            fail("no screenshot: " + r.stderr)
        return [l.split()[2] for l in r.stdout.splitlines()]

    def wait_pixels(self, points, good, what, timeout=SETTLE):
        """Screenshots until good(colours) holds; fails with what after timeout."""
        deadline = time.time() + timeout
        while True:
            colours = self.shot(points)
            if good(colours):
                return colours
            if time.time() > deadline or self.proc.poll() is not None:
                fail("%s\n%s" % (what, "\n".join(self.lines()[-12:])))
            time.sleep(0.05)

    def count(self, prefix):
        return sum(1 for l in self.lines() if l.startswith(prefix))

    def wait_new(self, prefix, seen, what, timeout=SETTLE):
        """The first line starting with prefix after the first `seen` of them."""
        if not wait_for_line(self.log, lambda l: self.count(prefix) > seen, timeout, self.proc):
            fail("%s\n%s" % (what, "\n".join(self.lines()[-12:])))
        return [l for l in self.lines() if l.startswith(prefix)][seen]

    def settle(self, quiet=0.3, timeout=5.0):
        """Waits until the log has not grown for `quiet` seconds."""
        deadline = time.time() + timeout
        last, since = len(self.lines()), time.time()
        while time.time() < deadline and self.proc.poll() is None:
            time.sleep(0.05)
            n = len(self.lines())
            if n != last:
                last, since = n, time.time()
            elif time.time() - since >= quiet:
                return

    def click(self, x, y):
        xdo(self.display, "mousemove", str(x), str(y), "click", "1")

    def move(self, x, y):
        xdo(self.display, "mousemove", str(x), str(y))


def face(rect):
    """Points of a button's face away from its caption: near its four corners."""
    x, y, w, h = rect
    return [(x + 3, y + 4), (x + w - 4, y + 4), (x + 3, y + h - 5), (x + w - 4, y + h - 5)]


def area(rect, step=4):
    x, y, w, h = rect
    return [(x + i, y + j) for j in range(2, h - 2, step) for i in range(2, w - 2, step)]


def inside(rect, p):
    x, y, w, h = rect
    return x <= p[0] < x + w and y <= p[1] < y + h


def dark(colour):
    return all(int(colour[i:i + 2], 16) < 0x70 for i in (0, 2, 4))


def menus(s):
    rects, _ = s.layout()
    menu_button, dock = rects["MenuButton"], rects["Dock"]
    # An empty point of the tool bar form, well below the dock and right of the glow button.
    elsewhere = (dock[0] + dock[2] - 60, dock[1] + 130)
    s.move(*elsewhere)
    s.settle()
    droppers = [("MenuButton", "the menu button Файл", lambda r: (r[0] + r[2] // 2, r[1] + r[3] // 2)),
                ("Button2", "the drop arrow of Сохранить", lambda r: (r[0] + r[2] - 5, r[1] + r[3] // 2)),
                ("GlowMenu", "the glow button Сервис", lambda r: (r[0] + r[2] - 5, r[1] + r[3] // 2))]
    # Where a menu would show under each of them, and the menu button's face, before any menu.
    probe = {name: area((rects[name][0] - 6, rects[name][1] + rects[name][3] - 2, 100, 50), 3)
             for name, _, _ in droppers}
    probe_points = [p for name, _, _ in droppers for p in probe[name]]
    before = dict(zip(probe_points + face(menu_button), s.shot(probe_points + face(menu_button), "tools-start.png")))
    for name, what, at in droppers:
        for close in ("Esc", "click"):
            r = rects[name]
            seen = s.count("menu ")
            s.click(*at(r))
            line = s.wait_new("menu ", seen, "%s did not drop its menu down" % what)
            if line == "menu none":
                fail("%s: the menu closed at once" % what)
            m = tuple(int(v) for v in line.split()[1:5])
            if (m[0], m[1]) != (r[0], r[1] + r[3]):
                fail("%s at %s dropped its menu at %s, not at its bottom-left corner %s" %
                     (what, r, m, (r[0], r[1] + r[3])))
            # The menu is on the screen there: its frame differs from what was there, and its
            # items' text is drawn within it.
            inner = area((m[0], m[1], m[2], m[3]), 3)
            known = [p for p in probe[name] if inside(m, p)]
            shot_name = "menu-%s-%s.png" % (name, close)
            colours = s.wait_pixels(inner + known + face(menu_button),
                                    lambda c: any(dark(v) for v in c[:len(inner)]),
                                    "%s: no menu text on the screen within %s" % (what, m))
            changed = sum(1 for p, c in zip(known, colours[len(inner):]) if before[p] != c)
            if changed * 3 < len(known):
                fail("%s: the screen within the menu %s looks as before it opened" % (what, m))
            s.shot([], shot_name)
            # Only the control that dropped the menu looks pressed.
            button_face = colours[len(inner) + len(known):]
            unchanged = button_face == [before[p] for p in face(menu_button)]
            if name == "MenuButton" and unchanged:
                fail("the menu button Файл does not look pressed while its menu is open (%s)" % shot_name)
            if name != "MenuButton" and not unchanged:
                fail("the menu button Файл looks pressed while %s has the menu open (%s)" % (what, shot_name))
            # Nothing of a menu under the menu button when another control dropped it.
            if name != "MenuButton":
                # (The control that dropped it may stand there, in its pressed face.)
                spot = [p for p in probe["MenuButton"] if not inside(m, p) and not inside(r, p)]
                now = s.shot(spot)
                changed = [(p, before[p], c) for p, c in zip(spot, now) if before[p] != c]
                if changed:
                    fail("%s: something shows under the menu button Файл (%s): %s" % (what, shot_name, changed[:8]))
            seen = s.count("menu ")
            if close == "Esc":
                xdo(s.display, "key", "Escape")
            else:
                s.click(*elsewhere)
            line = s.wait_new("menu ", seen, "%s: %s did not close the menu" % (what, close))
            if line != "menu none":
                fail("%s: after %s a menu shows at %s" % (what, close, line))
            s.move(*elsewhere)
            s.settle()
            if s.count("menu ") != seen + 1:
                fail("%s: the menu opened again after %s:\n%s" % (what, close, "\n".join(s.lines()[-6:])))
            # The screen is as it was: no menu left anywhere, the menu button in its own face.
            s.wait_pixels(probe_points + face(menu_button),
                          lambda c: c == [before[p] for p in probe_points + face(menu_button)],
                          "%s: after %s the screen does not come back as it was" % (what, close))
    s.shot([], "tools-closed.png")


def float_bar(s):
    rects, grip = s.layout()
    bar = rects["Bar"]
    if grip is None:
        fail("the tool bar reports no grip")
    seen = s.count("floating ")
    xdo(s.display, *drag_steps(grip[0], grip[1], (180, 160)))
    line = s.wait_new("floating ", seen, "dragging the grip did not float the tool bar")
    fx, fy, fw, fh = (int(v) for v in line.split()[1:5])
    if abs(fx - (grip[0] + 180)) > 60 or abs(fy - (grip[1] + 160)) > 60:
        fail("the floating tool bar window %s is not where the grip was dropped %s" %
             (line, (grip[0] + 180, grip[1] + 160)))
    # Its own window with the floating border, the tool bar's buttons inside; the dock empty
    # where the bar stood.
    # The border is a rectangle from (1, 1) to the window's far corner.
    border = [(fx + fw // 2, fy + 1), (fx + 1, fy + fh // 2), (fx + fw - 1, fy + fh // 2), (fx + fw // 2, fy + fh - 1)]
    body = area((fx + 3, fy + 3, fw - 6, fh - 6), 3)
    old = area(bar, 3)

    def floated(c):
        b, inner, was = c[:4], c[4:4 + len(body)], c[4 + len(body):]
        # The border in one colour all round (the styler's), the buttons' captions inside.
        return (len(set(b)) == 1 and not dark(b[0]) and b[0] not in inner[:3] and any(dark(v) for v in inner) and
                not any(dark(v) for v in was))

    s.wait_pixels(border + body + old, floated,
                  "the floating tool bar at %s is not drawn in its bordered window, or the dock still shows it"
                  % ((fx, fy, fw, fh),))
    s.shot([], "tools-floating.png")


def rect_of(words):
    return tuple(int(v) for v in words[:4])


def light(colour):
    return all(int(colour[i:i + 2], 16) > 0xF0 for i in (0, 2, 4))


def floating_buttons(s):
    """The customize and close buttons of the floating caption: drawn, lit under the pointer,
    back when it leaves; the customize button opens the option window."""
    st = s.wait_state(lambda st: "closebtn" in st and "custbtn" in st,
                      "the floating tool bar reports no caption buttons")
    bar = st["control"]["Bar"]
    away = (bar[0] + 10, bar[1] + bar[3] - 5)  # on the floating bar's body
    s.move(*away)
    s.settle()
    for name in ("custbtn", "closebtn"):
        r = rect_of(st[name][0])
        what = "the floating caption's %s button at %s" % ("customize" if name == "custbtn" else "close", r)
        pts = area((r[0] - 2, r[1] - 2, r[2] + 4, r[3] + 4), 1)
        plain = s.wait_pixels(pts, lambda c: sum(1 for v in c if light(v)) >= 6 and not any(dark(v) for v in c),
                              "%s: no white glyph on the caption" % what)
        s.move(r[0] + r[2] // 2, r[1] + r[3] // 2)
        s.wait_pixels(pts, lambda c: sum(1 for v in c if dark(v)) >= 10 and c != plain,
                      "%s: the pointer on it does not light it with a dark glyph" % what)
        s.shot([], "floating-%s-hot.png" % name)
        s.move(*away)
        s.wait_pixels(pts, lambda c: c == plain, "%s: it stays lit with the pointer away" % what)
    r = rect_of(st["custbtn"][0])
    s.click(r[0] + r[2] // 2, r[1] + r[3] // 2)
    st = s.wait_state(lambda st: "optionwindow" in st, "the customize button did not open the option window")
    o = rect_of(st["optionwindow"][0])
    s.wait_pixels(area(o, 3), lambda c: any(dark(v) for v in c), "the option window at %s shows no text" % (o,))
    s.shot([], "floating-option-window.png")
    form = rect_of(st["form"][0])
    s.click(form[0] + 60, form[1] + 150)  # the form, below its glow button
    s.wait_state(lambda st: "optionwindow" not in st, "the option window stays open after a click on the form")


def dock_back(s):
    """Dragged by its caption onto the dock, the bar docks 26 px high in a 28-px dock."""
    st = s.state()
    bar, dock = st["control"]["Bar"], st["control"]["Dock"]
    seen = s.count("docked")
    x, y = bar[0] + 20, bar[1] + 6
    xdo(s.display, *drag_steps(x, y, (dock[0] + 150 - x, dock[1] + 12 - y)))
    s.wait_new("docked", seen, "dragging the floating bar onto the dock did not dock it")
    st = s.wait_state(lambda st: "grip" in st and "Bar" in st["control"],
                      "the docked bar is not reported")
    bar, dock = st["control"]["Bar"], st["control"]["Dock"]
    if bar[3] != 26 or dock[3] != 28:
        fail("docked back, the bar is %d px high in a %d-px dock, not 26 in 28" % (bar[3], dock[3]))
    if not (dock[1] < bar[1] < dock[1] + dock[3]):
        fail("docked back, the bar %s does not stand in the dock %s" % (bar, dock))
    s.move(bar[0] + bar[2] // 2, bar[1] + 60)
    s.settle()
    s.wait_pixels(area(bar, 2), lambda c: sum(1 for v in c if dark(v)) >= 20,
                  "the docked bar at %s shows no captions" % (bar,))
    s.shot([], "tools-docked-back.png")


def form_window(s):
    """The program's window that holds the tool bar form's dock."""
    dock = s.state()["control"]["Dock"]
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(s.proc.pid)], env=s.env,
                       capture_output=True, text=True, timeout=15)
    for win in r.stdout.split():
        x, y, w, h = window_geometry(s.env, win)
        if x <= dock[0] < x + w and y <= dock[1] < y + h and w >= dock[2]:
            return win, (x, y, w, h)
    fail("the tool bar form's window is not found among %s" % r.stdout.split())


def resize(s):
    """Narrowed, the bar ends inside the form and hides "Сохранить" behind its right handle;
    widened, the bar is whole again."""
    st = s.state()
    full = st["control"]["Bar"][2]
    win, (_, _, _, height) = form_window(s)
    for rnd in range(2):
        xdo(s.display, "windowsize", win, "170", str(height))
        st = s.wait_state(lambda st: st["control"]["Dock"][2] < 200 and ["Button2"] in st.get("hidden", []),
                          "narrowed to 170 px, the bar does not hide Сохранить")
        bar, dock = st["control"]["Bar"], st["control"]["Dock"]
        if bar[0] + bar[2] > dock[0] + dock[2] - 1:
            fail("narrowed, the bar %s runs past the dock %s" % (bar, dock))
        # Its right handle, with the chevron of the hidden controls, at its end.
        hx, hy = (int(v) for v in st["handle"][0])
        handle = area((bar[0] + bar[2] - 14, bar[1], 14, bar[3]), 1)
        s.wait_pixels(handle, lambda c: sum(1 for v in c if dark(v)) >= 6,
                      "narrowed, the bar at %s shows no popup indicator" % (bar,))
        s.shot([], "tools-narrow-%d.png" % rnd)
        s.click(hx, hy)
        st = s.wait_state(lambda st: "optionwindow" in st, "the right handle did not open the option window")
        o = rect_of(st["optionwindow"][0])
        save = st["control"]["Button2"]
        if not (o[0] <= save[0] and save[0] + save[2] <= o[0] + o[2] and o[1] <= save[1] and
                save[1] + save[3] <= o[1] + o[3]):
            fail("Сохранить %s is not in the option window %s" % (save, o))
        s.wait_pixels(area(save, 2), lambda c: any(dark(v) for v in c),
                      "Сохранить shows no caption in the option window")
        s.shot([], "tools-narrow-option-%d.png" % rnd)
        form = st["control"]["Dock"]
        s.click(form[0] + 60, form[1] + 150)
        s.wait_state(lambda st: "optionwindow" not in st, "the option window stays open after a click on the form")
        xdo(s.display, "windowsize", win, "528", str(height))
        st = s.wait_state(lambda st: st["control"]["Dock"][2] > 400 and "hidden" not in st,
                          "widened to 528 px, the bar keeps Сохранить hidden")
        bar, save = st["control"]["Bar"], st["control"]["Button2"]
        if bar[2] != full:
            fail("widened, the bar is %d px long, not its %d" % (bar[2], full))
        if not (bar[0] <= save[0] and save[0] + save[2] <= bar[0] + bar[2] and bar[1] <= save[1]):
            fail("widened, Сохранить %s is not on the bar %s" % (save, bar))
        s.move(bar[0] + bar[2] // 2, bar[1] + 60)
        s.wait_pixels(area(save, 2), lambda c: sum(1 for v in c if dark(v)) >= 5,
                      "widened, Сохранить shows no caption on the bar")
        s.shot([], "tools-wide-%d.png" % rnd)


def sweep(s):
    """The form swept through the window manager from 528 px down to 60 and back in small
    steps (pixel by pixel where the bar hides and gives back its last controls), the option
    window opened from the right handle on the way back: after every step the program
    answers (the size it was given and a pointer move come back within a second), the option
    window closes once "Сохранить" is back on the bar, and at the end every button is."""
    win, (_, _, width0, height) = form_window(s)
    steps = list(range(528, 150, -12)) + list(range(150, 110, -1)) + list(range(110, 60, -5)) + [60]
    open_at = 168  # on the way back, with "Сохранить" hidden
    if open_at not in steps:
        fail("the sweep does not stop at %d px" % open_at)
    st = s.state()
    form = st["control"]["Dock"]
    offset = int(st["form"][0][2]) - width0  # the form's reported width less its window's
    flip = 0
    opened = False
    for up, width in [(False, w) for w in steps] + [(True, w) for w in steps[::-1][1:]]:
        xdo(s.display, "windowsize", win, str(width), str(height))
        want = width + offset
        # The pointer on the form below its glow button, a little lower at every other step.
        flip ^= 1
        px, py = form[0] + min(20, want // 2), form[1] + 110 + 10 * flip
        s.move(px, py)
        st = s.wait_state(lambda st: int(st["form"][0][2]) == want and st.get("pointer") == [[str(px), str(py)]],
                          "at %d px the program does not answer within a second" % width, timeout=1.0)
        if opened and "optionwindow" in st and "hidden" not in st:
            s.wait_state(lambda st: "optionwindow" not in st,
                         "at %d px Сохранить is back on the bar but the option window stays open" % width, timeout=1.0)
        if up and width == open_at:
            if ["Button2"] not in st.get("hidden", []):
                fail("at %d px the bar does not hide Сохранить: %s" % (width, st["hidden"]))
            hx, hy = (int(v) for v in st["handle"][0])
            s.click(hx, hy)
            s.wait_state(lambda st: "optionwindow" in st,
                         "at %d px the right handle did not open the option window" % width)
            s.shot([], "tools-sweep-option.png")
            opened = True
    if not opened:
        fail("the sweep never opened the option window")
    st = s.wait_state(lambda st: "hidden" not in st and "optionwindow" not in st,
                      "swept back to 528 px, the bar keeps controls hidden or its option window open")
    bar = st["control"]["Bar"]
    for name in ("MenuButton", "Button1", "Button2"):
        r = st["control"].get(name)
        if r is None or not (bar[0] <= r[0] and r[0] + r[2] <= bar[0] + bar[2] and bar[1] <= r[1] and
                             r[1] + r[3] <= bar[1] + bar[3]):
            fail("swept back, %s %s is not on the bar %s" % (name, r, bar))
    s.shot([], "tools-swept.png")


def close_bar(s):
    """Floated again, the close button of its caption hides the bar and its window."""
    float_bar(s)
    st = s.wait_state(lambda st: "closebtn" in st, "the floating tool bar reports no close button")
    r = rect_of(st["closebtn"][0])
    bar = st["control"]["Bar"]
    pts = area(bar, 3)
    before = s.shot(pts)
    s.click(r[0] + r[2] // 2, r[1] + r[3] // 2)
    s.wait_state(lambda st: "barhidden" in st, "the close button did not hide the floating bar")
    s.wait_pixels(pts, lambda c: sum(1 for a, b in zip(c, before) if a != b) * 2 > len(pts),
                  "the floating bar still shows after its close button")
    s.shot([], "tools-closed-bar.png")


def office(s):
    rects, _ = s.layout()
    away = (rects["Check"][0] + 150, rects["Check"][1] + 150)
    for name in ("Check", "Option"):
        x, y, w, h = rects[name]
        box = [(x + i, y + j) for j in range(0, h) for i in range(0, 16)]
        on = (x + 7, y + h // 2)
        s.move(*away)
        s.settle()
        plain = s.shot(box)
        s.move(*on)
        hot = s.wait_pixels(box, lambda c: c != plain,
                            "office %s: the pointer resting on the box does not light it" % name)
        s.shot([], "office-%s-hot.png" % name)
        s.move(*away)
        s.wait_pixels(box, lambda c: c == plain, "office %s: the box stays lit after the pointer left it" % name)
        if name != "Check":
            continue
        # A click toggles the box; the pointer leaving puts the plain face of the new state back.
        seen = s.count("check ")
        s.click(*on)
        if s.wait_new("check ", seen, "office check box: a click did not toggle it") != "check 0":
            fail("office check box: the click did not clear it")
        clicked = s.wait_pixels(box, lambda c: c != hot, "office check box: the click did not clear the box")
        s.move(*away)
        cleared = s.wait_pixels(box, lambda c: c != clicked and c != plain,
                                "office check box: after a click the box keeps its hot face with the pointer away")
        s.shot([], "office-Check-cleared.png")
        s.move(*on)
        s.wait_pixels(box, lambda c: c == clicked, "office check box: the cleared box does not light up again")
        seen = s.count("check ")
        s.click(*on)
        if s.wait_new("check ", seen, "office check box: a second click did not toggle it") != "check 1":
            fail("office check box: the second click did not tick it again")
        s.move(*away)
        s.wait_pixels(box, lambda c: c == plain, "office check box: ticked again, the box does not come back as it was")
        del cleared


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool"):
        return SKIP
    wm = chosen_manager()
    with Display(args.out, SCREEN, manager=wm) as d:
        form = Program(args, d, "gestures", verb="gestures", ready_timeout=60)
        s = Session(args, d.env, d.display, form.log, form.proc)
        s.settle()
        for line in s.lines():
            if line.startswith("error"):
                fail(line)
        office(s)
        menus(s)
        float_bar(s)
        floating_buttons(s)
        dock_back(s)
        resize(s)
        sweep(s)
        close_bar(s)
        form.quit(timeout=60)
    print("passed (%s); screenshots in %s" % (wm or "bare", args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
