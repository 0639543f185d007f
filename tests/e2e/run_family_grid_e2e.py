#!/usr/bin/env python3
"""The grid family's stored form (forms/FamilyGrid.dfm) driven as a user does.

Starts its own Xvfb and openbox, runs "e2e_family_driven grid" (each row of the grid has
one editor kind), and with xdotool opens each kind with a click on its cell and F2, then
checks on screenshots that it shows:
- row 1, edit with button, and row 2, unit edit: the editor over the cell with its button
  drawn in the Luna look (a light blue face with the dark "..." on it); a click on the
  unit edit's button opens the menu of units, Escape closes it;
- row 3, unicode edit: the editor's white field, with the letters typed into it;
- row 4, spin edit: its up and down buttons at the right;
- row 5, unicode combo list: its drop button in the Luna look (blue, no black); a click on
  it drops the list with its three rows (three lines of text, each row high), Escape takes
  it away;
and the form's own unicode combo, whose list is empty: its button in the Luna look, and a
click drops a list one empty row high.
Screenshots of each step go to the output folder.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or openbox).
"""
import os
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, Display, Program, driver_args, fail, read_log, skip_without,  # noqa: E402
                        until, xdo)
from run_family_ribbon_e2e import Session, dark_points, grid_points, rgb  # noqa: E402

SCREEN = "800x600x24"
ROWS = {1: "TGridEditBtn", 2: "TGridUnitEditBtn", 3: "TGridUniEdit", 4: "TGridSpin", 5: "TGridUniCombo"}


def rect_of(fields):
    return tuple(int(v) for v in fields[-4:])


def luna_look(colour, rect):
    """The pixels sampled in rect, those black and those light blue."""
    inside = [rgb(colour[p]) for p in grid_points(rect, 1) if p in colour]
    black = [c for c in inside if max(c) < 40]
    blue = [c for c in inside if c[2] > c[0] + 15 and sum(c) > 3 * 150]
    return inside, black, blue


def is_luna(colour, rect):
    inside, black, blue = luna_look(colour, rect)
    return bool(inside) and not black and len(blue) >= len(inside) // 3


def luna_button(colour, rect, what):
    """A button face in the Luna look: bluish, light, and no black anywhere."""
    inside, black, blue = luna_look(colour, rect)
    if not inside:
        fail("%s: no pixels sampled in %s" % (what, rect))
    if black or len(blue) < len(inside) // 3:
        fail("%s at %s is not drawn in the Luna look: %d black and %d light blue of %d pixels, e.g. %s" %
             (what, rect, len(black), len(blue), len(inside), sorted(set(inside))[:8]))


def rows_with_text(colour, rect, rows):
    """How many of `rows` equal bands of `rect` show text: pixels in more than one colour
    besides their band's background (dark letters on white, or white on the highlight)."""
    x, y, w, h = rect
    band = h // rows
    shown = 0
    for i in range(rows):
        seen = {}
        for p in grid_points((x, y + i * band, w, band), 1):
            seen[colour[p]] = seen.get(colour[p], 0) + 1
        back = max(seen, key=seen.get)
        if sum(n for c, n in seen.items() if c != back) >= 8:
            shown += 1
    return shown


class GridSession(Session):
    def cell(self, col, row):
        for f in self.report().get("cell", []):
            if int(f[0]) == col and int(f[1]) == row:
                return tuple(int(v) for v in f[2:6])
        fail("no cell %d %d in the report" % (col, row))

    def editor(self):
        e = self.report().get("editor", [])
        return e[0] if e else None

    def open_editor(self, row):
        x, y, w, h = self.cell(1, row)
        xdo(self.display, "mousemove", str(x + w // 2), str(y + h // 2))
        xdo(self.display, "click", "1")
        time.sleep(0.15)
        xdo(self.display, "key", "F2")
        deadline = time.time() + SETTLE
        while time.time() < deadline:
            e = self.editor()
            if e and e[0] != "none" and int(e[1]) == row:
                if e[2] != ROWS[row]:
                    fail("row %d opened %s, not %s" % (row, e[2], ROWS[row]))
                return rect_of(self.editor())
            time.sleep(0.05)
        self.shot("failed.png")
        fail("a click on row %d and F2 opened no editor:\n%s" % (row, "\n".join(read_log(self.log)[-20:])))

    def shot_until(self, name, points, ok):
        """A screenshot sampling points, taken again until ok(colours) holds (the program
        paints what it has shown in its own time), for up to SETTLE seconds; gives the last."""
        return until(lambda: self.shot(name, points), ok)

    def close_editor(self):
        xdo(self.display, "key", "Escape")
        self.wait("editor none", "Escape did not close the editor", SETTLE)

    def drop(self, button):
        """Clicks a combo's drop button; returns the dropped list's rectangle."""
        xdo(self.display, "mousemove", str(button[0] + button[2] // 2), str(button[1] + button[3] // 2))
        xdo(self.display, "click", "1")
        deadline = time.time() + SETTLE
        while time.time() < deadline:
            d = self.report().get("dropped")
            if d:
                return rect_of(d[0])
            time.sleep(0.05)
        self.shot("failed.png")
        fail("a click on the drop button at %s dropped no list" % (button,))


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool", "openbox"):
        return SKIP
    with Display(args.out, SCREEN, manager=True) as d:
        display, env = d.display, d.env
        form = Program(args, d, "grid", verb="grid", ready_timeout=60)
        log, proc = form.log, form.proc
        s = GridSession(args, env, display, log, proc)
        s.wait("editor none", "the grid form did not come up", 60)
        s.shot("form.png")
        row_height = s.cell(1, 1)[3]

        # Edit with button and unit edit: the button in the Luna look with its ellipsis.
        for row, name in ((1, "edit with button"), (2, "unit edit")):
            ed = s.open_editor(row)
            buttons = until(lambda: s.report().get("editorbutton"), bool)
            if not buttons:
                fail("the %s shows no button" % name)
            button = rect_of(buttons[0])

            def light_points(colour):
                return [p for p in grid_points(button, 1) if sum(rgb(colour[p])) > 3 * 170]

            colour = s.shot_until("row%d.png" % row, grid_points(button, 1),
                                  lambda c: len(light_points(c)) >= len(grid_points(button, 1)) // 2 and
                                  bool(dark_points(c, button)))
            if not (ed[0] <= button[0] and button[0] + button[2] <= ed[0] + ed[2] + 1):
                fail("the %s's button %s lies outside the editor %s" % (name, button, ed))
            light = light_points(colour)
            if len(light) < len(grid_points(button, 1)) // 2 or not dark_points(colour, button):
                fail("the %s's button at %s is not drawn (face and ellipsis)" % (name, button))
            if row == 2:
                xdo(display, "mousemove", str(button[0] + button[2] // 2), str(button[1] + button[3] // 2))
                xdo(display, "click", "1")
                s.wait("menu shown", "a click on the unit edit's button opened no menu of units", SETTLE)
                time.sleep(0.2)  # for the screenshot only: the menu painted
                s.shot("row2-menu.png")
                xdo(display, "key", "Escape")
                until(lambda: s.report().get("menu"), lambda m: not m)
                if s.report().get("menu"):
                    fail("Escape did not close the menu of units")
            s.close_editor()

        # Unicode edit: a white field that shows what is typed.
        ed = s.open_editor(3)
        xdo(display, "type", "--delay", "40", "abc")
        field = (ed[0] + 1, ed[1] + 1, ed[2] - 2, ed[3] - 2)

        def white_points(colour):
            return [p for p in grid_points(field, 1) if colour[p] == "FFFFFF"]

        colour = s.shot_until("row3.png", grid_points(field, 1),
                              lambda c: len(white_points(c)) >= len(grid_points(field, 1)) // 2 and
                              bool(dark_points(c, field)))
        white = white_points(colour)
        if len(white) < len(grid_points(field, 1)) // 2 or not dark_points(colour, field):
            fail("the unicode edit at %s shows no white field with the typed text" % (ed,))
        s.close_editor()

        # Spin edit: its buttons at the right, arrows on them.
        ed = s.open_editor(4)
        buttons = (ed[0] + ed[2] - 16, ed[1], 16, ed[3])

        def face_points(colour):
            return [p for p in grid_points(buttons, 1) if colour[p] != "FFFFFF"]

        colour = s.shot_until("row4.png", grid_points(buttons, 1),
                              lambda c: len(face_points(c)) >= len(grid_points(buttons, 1)) // 2 and
                              bool(dark_points(c, buttons)))
        face = face_points(colour)
        if len(face) < len(grid_points(buttons, 1)) // 2 or not dark_points(colour, buttons):
            fail("the spin edit at %s shows no up and down buttons at its right" % (ed,))
        s.close_editor()

        # Unicode combo list: a Luna drop button; its list with the three items.
        ed = s.open_editor(5)
        button = (ed[0] + ed[2] - 16, ed[1] + 1, 15, ed[3] - 2)
        luna_button(s.shot_until("row5.png", grid_points(button, 1), lambda c: is_luna(c, button)), button,
                    "the unicode combo's drop button")
        lst = s.drop(button)
        inner = (lst[0] + 1, lst[1] + 1, lst[2] - 2, lst[3] - 2)
        colour = s.shot_until("row5-dropped.png", grid_points(lst, 1), lambda c: rows_with_text(c, inner, 3) == 3)
        item_height = (lst[3] - 2) // 3
        if lst[3] - 2 != 3 * item_height or not 12 <= item_height <= row_height:
            fail("the dropped list is %d px high: not three rows of text" % lst[3])
        shown = rows_with_text(colour, (lst[0] + 1, lst[1] + 1, lst[2] - 2, lst[3] - 2), 3)
        if shown != 3:
            fail("the dropped list %s shows %d of its three items" % (lst, shown))
        xdo(display, "key", "Escape")
        until(lambda: s.report().get("dropped"), lambda d: not d)
        if s.report().get("dropped"):
            fail("Escape did not take the list away")
        s.close_editor()

        # The form's own unicode combo, with no items: a Luna button, a list one row high.
        combo = next(rect_of(f) for f in s.report()["control"] if f[0] == "UniCombo")
        button = (combo[0] + combo[2] - 17, combo[1] + 2, 15, combo[3] - 4)
        luna_button(s.shot_until("unicombo.png", grid_points(button, 1), lambda c: is_luna(c, button)), button,
                    "the form's unicode combo's button")
        lst = s.drop(button)
        s.shot("unicombo-dropped.png")
        if abs(lst[3] - (item_height + 2)) > 2:
            fail("the empty unicode combo drops a list %d px high, not one empty row (%d px)" % (lst[3], item_height))
        xdo(display, "key", "Escape")

        form.quit(timeout=60)
        print("passed")
        return 0


if __name__ == "__main__":
    sys.exit(main())
