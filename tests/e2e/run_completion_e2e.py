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
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--xtool", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "setxkbmap"):
        if not shutil.which(tool):
            print("skipped: no " + tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    xvfb, display = start_xvfb(args.out)
    proc = None
    try:
        env = lsan_env(dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11"), args.out)
        subprocess.run(["setxkbmap", "-display", display, "us,ru", "-option", "grp:alt_shift_toggle"],
                       env=env, check=True, timeout=15)
        log = os.path.join(args.out, "completion.log")
        report = os.path.join(args.out, "completion.report")
        quit_file = os.path.join(args.out, "completion.quit")
        for f in (log, report, quit_file):
            if os.path.exists(f):
                os.remove(f)
        proc = subprocess.Popen([args.program, "--log", log, "--report", report, "--quit", quit_file], env=env)
        if not wait_for_line(log, lambda l: l == "ready", 60, proc):
            fail("the form did not get ready: %s" % read_log(log)[-5:])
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
            while first > 0 and lines[first - 1] not in ("reported", "ready"):
                first -= 1
            return [l.split() for l in lines[first:last]]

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
            time.sleep(0.4)
            lines = state()
            edit = [w for w in lines if w[0] == "edit"]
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
            colour = sample(args, env, shot, points)
            sel = [colour[p] for p in grid(*inner["selected"])]
            typed = [colour[p] for p in grid(*inner["typed"])]
            share = sum(c == highlight for c in sel) / max(len(sel), 1)
            if share < SELECTED_SHARE:
                faults.append("%s: only %.0f%% of the selection %s shows the highlight %s; %s"
                              % (label, 100 * share, rects["selected"], highlight, shot))
            if any(c == highlight for c in typed):
                faults.append("%s: the typed part %s shows the highlight; %s" % (label, rects["typed"], shot))
            print("%s: %r, %.0f%% of the selection highlighted; %s" % (label, shown, 100 * share, shot), flush=True)
            if cell:
                (c, r), want = cell
                key("Return")
                lines = state()
                stored = [w[3] for w in lines if w[0] == "cell" and (int(w[1]), int(w[2])) == (c, r)]
                got = bytes.fromhex(stored[0]).decode() if stored and stored[0] != "-" else ""
                if got != want:
                    faults.append("%s: Enter wrote %r into (%d, %d), not %r" % (label, got, c, r, want))
        if faults:
            fail("completion over the typed key:\n  " + "\n  ".join(faults))
        open(quit_file, "w").close()
        proc.wait(timeout=60)
        lines = read_log(log)
        if proc.returncode != 0 or "exit 0" not in lines:
            fail("exit code %d: %s" % (proc.returncode, lines[-3:]))
        proc = None
        print("passed: %d completions over the typed key, each with its selection shown" % len(STEPS))
        return 0
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
