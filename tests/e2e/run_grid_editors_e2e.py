#!/usr/bin/env python3
"""The grid's cell editors with the desktop's clipboard under Xvfb: "42" and a line break
that xclip puts on the clipboard paste as "42" into a float edit-with-button cell, and "Ме"
pasted into a unicode combo cell completes to "Метан", and "ме" typed into the next one
completes to "метан", keeping the typed case. Then the grid's search footer: "gas"
typed into its edit finds (1, 1), Enter goes on to the next match (1, 3), with a screenshot
when --xtool is given.

Then the grid and the mouse as a user meets them: the selection resizer's corner copies the
cells as TAB/CR LF text that xclip reads; a web link reaches the recording BROWSER through
xdg-open and a file: link does not; a header click sorts; a border drag sizes; a double
click on a border auto-sizes without sorting; the middle button pans with the cursor of its
direction and a key ends it (screenshots in the output folder).

Both run under openbox when it is installed (LORM_E2E_MOUSE_WM names another window
manager, "none" runs them bare).

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool, xclip or setxkbmap).
"""
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SKIP, Display, Program, chosen_manager, clipboard, driver_args, fail,  # noqa: E402
                        find_window, read_log, shot, skip_without, until, xdo)
from run_e2e import window_geometry  # noqa: E402


def xclip(env, data):
    # xclip stays behind to serve the selection: its output is not waited for. The paste
    # that follows needs it to own the clipboard: read back until it answers with the data.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=data, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    if until(lambda: clipboard(env), lambda got: got == data) != data:
        fail("xclip did not take the clipboard with %r" % data)


def search_footer(args, d):
    """Types into the search footer and steps with Enter; returns the screenshot's path."""
    form = Program(args, d, "search", ["--search"])
    xdo(d.display, "search", "--sync", "--name", "^Editors$", "windowfocus", "--sync")

    def found():
        lines = [l for l in form.report() if l.startswith("found ")]
        return lines[-1].split()[1:] if lines else None

    xdo(d.display, "type", "--delay", "80", "gas")
    first = until(found, lambda f: f == ["1", "1", "window"])
    if first != ["1", "1", "window"]:
        fail("typing \"gas\" gave %r, not (1, 1) on a white edit" % first)
    xdo(d.display, "key", "Return")
    second = until(found, lambda f: f is not None and f[:2] == ["1", "3"])
    picture = None
    if args.xtool:
        # Taken once the program has gone on to the match: the picture shows it.
        picture = os.path.join(args.out, "search_footer.png")
        shot(args.xtool, d.env, picture)
    if second is None or second[:2] != ["1", "3"]:
        fail("Enter went to %r, not (1, 3)" % second)
    form.quit()
    return picture


def mouse_session(args, d):
    """The grid's mouse."""
    out, display = args.out, d.display
    # A private desktop without any handler: xdg-open falls back to BROWSER, a recorder.
    desk = os.path.join(out, "desktop")
    for sub in ("data", "config", "dirs"):
        os.makedirs(os.path.join(desk, sub), exist_ok=True)
    opened = os.path.join(out, "browser.log")
    if os.path.exists(opened):
        os.remove(opened)
    recorder = os.path.join(desk, "browser")
    with open(recorder, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % opened)
    os.chmod(recorder, 0o755)
    env = dict(d.env, BROWSER=recorder, XDG_DATA_HOME=os.path.join(desk, "data"),
               XDG_CONFIG_HOME=os.path.join(desk, "config"), XDG_DATA_DIRS=os.path.join(desk, "dirs"),
               XDG_CONFIG_DIRS=os.path.join(desk, "dirs"))
    for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
        env.pop(name, None)
    form = Program(args, d, "mouse", ["--mouse"], env=env)
    proc = form.proc
    win = find_window(env, "Mouse", proc)
    xdo(display, "windowfocus", "--sync", win)
    at = {}

    corner = []

    def move(name, dx=0, dy=0):
        if not corner:
            corner.extend(window_geometry(env, win)[:2])
        x, y = at[name]
        xdo(display, "mousemove", str(corner[0] + x + dx), str(corner[1] + y + dy))
        time.sleep(0.05)

    def state():
        lines = form.report()
        for line in lines:
            w = line.split(" ")
            if w[0] == "at":
                at[w[1]] = (int(w[2]), int(w[3]))
        line = [l for l in lines if l.startswith("state ")][-1]
        return dict(kv.split("=", 1) for kv in line[6:].split(" "))

    def snap(name):
        if args.xtool:
            shot(args.xtool, env, os.path.join(out, name))

    start = state()
    # The resizer's corner copies the selected cells.
    move("resizer")
    xdo(display, "click", "1")
    # Cells by TAB, rows by CR LF, as the grid copies them.
    copied = until(lambda: clipboard(env).decode("utf-8"),
                   lambda got: got.rstrip("\r\n") == "Метан\t10\r\nАзот\t20")
    if copied.rstrip("\r\n") != "Метан\t10\r\nАзот\t20":
        fail("the resizer copied %r" % copied)
    # Links: the file one goes nowhere, the web one to the browser.
    move("file")
    xdo(display, "click", "1")
    time.sleep(0.3)
    move("web")
    xdo(display, "click", "1")
    until(lambda: read_log(opened), bool)
    # Anything the file link's click would start comes no later than the web link's.
    time.sleep(0.3)
    if read_log(opened) != ["http://example.org/lorm?gas=1"]:
        fail("the browser received %r" % read_log(opened))
    # A header click sorts.
    move("head1")
    xdo(display, "click", "1")
    sorted_state = until(state, lambda s: s["sort"] == "1")
    if sorted_state["order"] != "Азот|Бутан|Гелий|Метан|Пропан|Этан" or sorted_state["sort"] != "1":
        fail("the header click gave %r" % sorted_state)
    snap("mouse-sorted.png")
    # A border drag sizes the column by the distance dragged.
    move("border1")
    xdo(display, "mousedown", "1")
    time.sleep(0.1)
    for dx in (10, 25, 40):
        move("border1", dx)
    xdo(display, "mouseup", "1")
    sized = until(state, lambda s: abs(int(s["w1"]) - (int(start["w1"]) + 40)) <= 1)
    snap("mouse-sized.png")
    if abs(int(sized["w1"]) - (int(start["w1"]) + 40)) > 1:
        fail("the border drag left column 1 at %s (from %s)" % (sized["w1"], start["w1"]))
    # A double click on a border auto-sizes that column and does not sort by it.
    # The two clicks go as one xdotool command, 60 ms apart; a busy machine may still hand
    # them to the program far enough apart to be two single clicks on the border, which
    # change nothing: then, the state seen the same as before, the double click is given again.
    for _ in range(3):
        move("border2", 0)
        xdo(display, "click", "--repeat", "2", "--delay", "60", "1")
        auto = until(state, lambda s: s != sized, timeout=10)
        if auto != sized:
            auto = until(state, lambda s: int(s["w2"]) > int(start["w2"]) + 40)
            break
        print("the double click on the border came as two single clicks; given again", flush=True)
    if int(auto["w2"]) <= int(start["w2"]) + 40 or auto["sort"] != "1":
        fail("the double click gave %r (from %r)" % (auto, start))
    if auto["order"] != sorted_state["order"]:
        fail("the double click re-sorted: %r" % auto)
    snap("mouse-autosized.png")
    # The middle button pans: the all-way cursor at the origin, then the one of the way.
    move("pan")
    xdo(display, "click", "2")
    panned = until(state, lambda s: s["panning"] == "1" and s["pan"] == "8000")
    if panned["panning"] != "1" or panned["pan"] != "8000":
        fail("the middle button gave %r" % panned)
    move("pan", 30, -30)
    panned = until(state, lambda s: s["pan"] == "8005")
    if panned["pan"] != "8005":
        fail("panning up and right shows cursor %s" % panned["pan"])
    snap("mouse-pan-up-right.png")
    xdo(display, "key", "Escape")
    if until(state, lambda s: s["panning"] == "0")["panning"] != "0":
        fail("a key did not end the panning")
    form.quit()


def main():
    args = driver_args(xtool=False)
    if skip_without(args, "Xvfb", "xdotool", "xclip", "setxkbmap"):
        return SKIP
    # The keyboard has a Russian layout beside the English one: xdotool types the Cyrillic
    # letters through it. Without one it maps each letter to a spare key for a moment, and a
    # busy program reading the key after the mapping is undone sees no letter at all.
    with Display(args.out, manager=chosen_manager(), keyboard=True) as d:
        display, env = d.display, d.env
        form = Program(args, d, "editors")
        xdo(display, "windowfocus", "--sync", find_window(env, "Editors", form.proc))

        def key(*keys):
            for k in keys:
                xdo(display, "key", k)
                time.sleep(0.3)

        xclip(env, b"42\r\n")
        key("F2", "ctrl+v", "Return")
        key("Right")
        xclip(env, "Ме".encode())
        key("F2", "ctrl+v", "Return")
        # Typed Cyrillic in lower case: the completion keeps the letters as typed.
        key("Down", "F2")
        xdo(display, "type", "--delay", "300", "ме")
        key("Return")

        def cells():
            return {l[:8]: l[9:] for l in form.report() if l.startswith("cell ")}

        got = until(cells, lambda c: (c.get("cell 1 1"), c.get("cell 2 1"), c.get("cell 2 2")) ==
                    ("42", "Метан", "метан"))
        if got.get("cell 1 1") != "42":
            fail("the float edit-button cell holds %r" % got.get("cell 1 1"))
        if got.get("cell 2 1") != "Метан":
            fail("the unicode combo cell holds %r" % got.get("cell 2 1"))
        if got.get("cell 2 2") != "метан":
            fail("the unicode combo cell typed in lower case holds %r" % got.get("cell 2 2"))
        form.quit()
        mouse_session(args, d)
        picture = search_footer(args, d)
        print("passed" + ("; screenshot " + picture if picture else ""))
        return 0


if __name__ == "__main__":
    sys.exit(main())
