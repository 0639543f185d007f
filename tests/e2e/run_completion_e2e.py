#!/usr/bin/env python3
"""The list drop-downs complete what is typed over their selected text, under Xvfb.

Starts its own Xvfb with the keyboard layouts "us,ru" and runs e2e_completion, which shows
the stored form of the drop-downs (forms/FamilyDropDowns.dfm) with a grid under it. With
xdotool, as a user: the whole text of the form's multi-column list ("Метан") and of its
detail list ("Ремонт") is selected with Home and Shift+End and a Russian letter typed over
it; the grid's multi-column and detail editors are opened with F2 over "Methane" (which
selects it) or over an empty cell and a letter typed, then Enter writes the cell. Each time
the focused edit must hold the entry the letter begins, with the part the completion added
selected; a screenshot is sampled where the edit shows its text: the selection in the
highlight colour, the typed letter not. The screenshots stay in the output folder.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or setxkbmap).
"""
import os
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import SKIP, Display, Program, driver_args, fail, read_log, skip_without, until, xdo  # noqa: E402
from run_family_popups_e2e import grid, sample  # noqa: E402

# (what the user does, the focused edit, its text then, the length of the selection then, the
# cells (column, row) and what they hold after Enter, if any)
STEPS = [
    ({"click": "multi", "select": True, "type": "П"}, "MultiColumn", "Пропан", 5, None),
    ({"click": "multi", "select": True, "type": "М"}, "MultiColumn", "Метан", 4, None),
    ({"click": "detail", "select": True, "type": "П"}, "Detail", "Поверка", 6, None),
    ({"cell": (1, 1), "type": "M"}, "GridMultiColumn", "Methane", 6, ((1, 1), "Methane")),
    ({"cell": (1, 2), "type": "П"}, "GridMultiColumn", "Пропан", 5, ((1, 2), "Пропан")),
    ({"cell": (2, 1), "type": "E"}, "GridDetail", "Ethane", 5, ((2, 1), "Ethane")),
]
# At least this share of the selection's points show the highlight colour (the rest are its
# letters); none of the typed part's do.
SELECTED_SHARE = 0.4


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool", "setxkbmap"):
        return SKIP
    with Display(args.out, keyboard=True, SDL_VIDEODRIVER="x11") as d:
        display, env = d.display, d.env
        form = Program(args, d, "completion", ready_timeout=60)
        log = form.log
        at = {}
        for line in read_log(log):
            w = line.split()
            if w[0] == "at" and w[1] == "cell":
                at[(int(w[2]), int(w[3]))] = (int(w[4]), int(w[5]))
            elif w[0] == "at":
                at[w[1]] = (int(w[2]), int(w[3]))
            elif w[0] == "error":
                fail(line)

        def key(k):
            xdo(display, "key", k)
            time.sleep(0.15)

        def click(point):
            xdo(display, "mousemove", str(point[0]), str(point[1]), "click", "1")
            time.sleep(0.25)

        def state():
            """The lines of a new report."""
            return [l.split() for l in form.report()]

        faults = []
        for number, (do, name, text, selected, cell) in enumerate(STEPS, 1):
            label = "step %d (%s, %s)" % (number, name, do["type"])
            if "click" in do:
                click(at[do["click"]])
                if do["select"]:
                    key("Home")
                    key("shift+End")
            else:
                c, r = do["cell"]
                click(at[(3, r)])  # a plain cell of the row, then over to the editor's column
                for _ in range(3 - c):
                    key("Left")
                key("F2")
            xdo(display, "type", "--delay", "100", do["type"])

            def edit_of(lines):
                return [w for w in lines if w[0] == "edit"]

            def completed(lines):
                edit = edit_of(lines)
                if not edit or edit[0][1] != name:
                    return False
                shown = bytes.fromhex(edit[0][2]).decode() if edit[0][2] != "-" else ""
                return (shown, int(edit[0][3]), int(edit[0][4])) == (text, 1, selected)

            # Reports asked again until the program has taken the typed key (late on a busy
            # machine); what the last one shows is checked.
            lines = until(state, completed)
            edit = edit_of(lines)
            if not edit or edit[0][1] != name:
                fail("%s: the focused edit is %s" % (label, edit[0][1] if edit else "none"))
            shown = bytes.fromhex(edit[0][2]).decode() if edit[0][2] != "-" else ""
            start, length = int(edit[0][3]), int(edit[0][4])
            if (shown, start, length) != (text, 1, selected):
                faults.append("%s: shows %r with %d selected from %d, not %r with %d selected from 1"
                              % (label, shown, length, start, text, selected))
                continue
            rects = {w[0]: tuple(int(v) for v in w[1:5]) for w in lines if w[0] in ("typed", "selected")}
            highlight = [w[1] for w in lines if w[0] == "highlight"][0]
            if sorted(rects) != ["selected", "typed"]:
                fail("%s: the program told no places of the text" % label)
            # Inset by one pixel: the letters' edges may touch their neighbours.
            inner = {k: (x + 1, y + 1, w - 2, h - 2) for k, (x, y, w, h) in rects.items()}
            points = grid(*inner["selected"]) + grid(*inner["typed"])
            shot = os.path.join(args.out, "completion-%d.png" % number)

            def parts(colour):
                sel = [colour[p] for p in grid(*inner["selected"])]
                typed = [colour[p] for p in grid(*inner["typed"])]
                return sel, typed, sum(c == highlight for c in sel) / max(len(sel), 1)

            # Taken again until the selection is painted (late on a busy machine).
            colour = until(lambda: sample(args, env, shot, points),
                           lambda c: parts(c)[2] >= SELECTED_SHARE and not any(x == highlight for x in parts(c)[1]))
            sel, typed, share = parts(colour)
            if share < SELECTED_SHARE:
                faults.append("%s: only %.0f%% of the selection %s shows the highlight %s; %s"
                              % (label, 100 * share, rects["selected"], highlight, shot))
            if any(c == highlight for c in typed):
                faults.append("%s: the typed part %s shows the highlight; %s" % (label, rects["typed"], shot))
            print("%s: %r, %.0f%% of the selection highlighted; %s" % (label, shown, 100 * share, shot), flush=True)
            if cell:
                (c, r), want = cell
                key("Return")

                def stored_of(lines):
                    stored = [w[3] for w in lines if w[0] == "cell" and (int(w[1]), int(w[2])) == (c, r)]
                    return bytes.fromhex(stored[0]).decode() if stored and stored[0] != "-" else ""

                got = stored_of(until(state, lambda lines: stored_of(lines) == want))
                if got != want:
                    faults.append("%s: Enter wrote %r into (%d, %d), not %r" % (label, got, c, r, want))
        if faults:
            fail("completion over the typed key:\n  " + "\n  ".join(faults))
        form.quit(timeout=60)
        print("passed: %d completions over the typed key, each with its selection shown" % len(STEPS))
        return 0


if __name__ == "__main__":
    sys.exit(main())
