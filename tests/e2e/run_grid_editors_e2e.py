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

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xclip).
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
from run_e2e import SKIP, fail, lsan_env, read_log, start_xvfb, wait_for_line, window_geometry, xdo  # noqa: E402


def xclip(env, data):
    # xclip stays behind to serve the selection: its output is not waited for.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=data, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    time.sleep(0.3)


def search_footer(args, env, display):
    """Types into the search footer and steps with Enter; returns the screenshot's path."""
    log = os.path.join(args.out, "search.log")
    report = os.path.join(args.out, "search.report")
    quit_file = os.path.join(args.out, "search.quit")
    for f in (report, quit_file):
        if os.path.exists(f):
            os.remove(f)
    proc = subprocess.Popen([args.program, "--search", "--log", log, "--report", report, "--quit", quit_file],
                            env=env)
    try:
        if not wait_for_line(log, lambda l: l == "ready", 30, proc):
            fail("the search form did not get ready")
        xdo(display, "search", "--sync", "--name", "^Editors$", "windowfocus", "--sync")
        time.sleep(0.2)

        def found():
            before = read_log(log).count("reported")
            open(report, "w").close()
            deadline = time.time() + 10
            while read_log(log).count("reported") == before:
                if time.time() > deadline or proc.poll() is not None:
                    fail("no search report")
                time.sleep(0.05)
            lines = [l for l in read_log(log) if l.startswith("found ")]
            return lines[-1].split()[1:] if lines else None

        xdo(display, "type", "--delay", "80", "gas")
        time.sleep(0.5)
        first = found()
        if first != ["1", "1", "window"]:
            fail("typing \"gas\" gave %r, not (1, 1) on a white edit" % first)
        xdo(display, "key", "Return")
        time.sleep(0.5)
        shot = None
        if args.xtool:
            shot = os.path.join(args.out, "search_footer.png")
            r = subprocess.run([args.xtool, "shot", shot], env=env, capture_output=True, timeout=30)
            if r.returncode != 0:
                fail("no screenshot")
        second = found()
        if second is None or second[:2] != ["1", "3"]:
            fail("Enter went to %r, not (1, 3)" % second)
        open(quit_file, "w").close()
        proc.wait(timeout=20)
        if proc.returncode != 0:
            fail("the search form's exit code %d" % proc.returncode)
        return shot
    finally:
        if proc.poll() is None:
            proc.kill()


def start_manager(env):
    """Starts the window manager (openbox unless LORM_E2E_MOUSE_WM names another or "none") and
    waits until it has taken the display; None when there is none to start."""
    wm = os.environ.get("LORM_E2E_MOUSE_WM", "openbox")
    if wm in ("", "none") or not shutil.which(wm):
        return None
    manager = subprocess.Popen([wm], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not shutil.which("xprop"):
        time.sleep(0.8)
        return manager
    deadline = time.time() + 10
    while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                            capture_output=True, text=True, timeout=10).stdout:
        if time.time() > deadline or manager.poll() is not None:
            fail("the window manager %s did not start" % wm)
        time.sleep(0.05)
    return manager


def find_window(env, name, proc):
    """The id of the window titled name, once it is there."""
    deadline = time.time() + 15
    while time.time() < deadline and proc.poll() is None:
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % name], env=env, capture_output=True,
                               text=True, timeout=10).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    fail("no window %r" % name)


def mouse_session(args, env, display):
    """The grid's mouse."""
    out = args.out
    # A private desktop without any handler: xdg-open falls back to BROWSER, a recorder.
    desk = os.path.join(out, "desktop")
    for d in ("data", "config", "dirs"):
        os.makedirs(os.path.join(desk, d), exist_ok=True)
    opened = os.path.join(out, "browser.log")
    if os.path.exists(opened):
        os.remove(opened)
    recorder = os.path.join(desk, "browser")
    with open(recorder, "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % opened)
    os.chmod(recorder, 0o755)
    env = dict(env, BROWSER=recorder, XDG_DATA_HOME=os.path.join(desk, "data"),
               XDG_CONFIG_HOME=os.path.join(desk, "config"), XDG_DATA_DIRS=os.path.join(desk, "dirs"),
               XDG_CONFIG_DIRS=os.path.join(desk, "dirs"))
    for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
        env.pop(name, None)
    log = os.path.join(out, "mouse.log")
    report = os.path.join(out, "mouse.report")
    quit_file = os.path.join(out, "mouse.quit")
    for f in (report, quit_file):
        if os.path.exists(f):
            os.remove(f)
    proc = subprocess.Popen([args.program, "--log", log, "--report", report, "--quit", quit_file, "--mouse"],
                            env=env)
    try:
        if not wait_for_line(log, lambda l: l == "ready", 30, proc):
            fail("the mouse form did not get ready")
        win = find_window(env, "Mouse", proc)
        xdo(display, "windowfocus", "--sync", win)
        time.sleep(0.3)
        at = {}

        corner = []

        def move(name, dx=0, dy=0):
            if not corner:
                corner.extend(window_geometry(env, win)[:2])
            x, y = at[name]
            xdo(display, "mousemove", str(corner[0] + x + dx), str(corner[1] + y + dy))
            time.sleep(0.05)

        def state():
            before = read_log(log).count("reported")
            open(report, "w").close()
            if not wait_for_line(log, lambda l: read_log(log).count("reported") > before, 10, proc):
                fail("no report from the mouse form")
            lines = read_log(log)
            for line in lines:
                w = line.split(" ")
                if w[0] == "at":
                    at[w[1]] = (int(w[2]), int(w[3]))
            line = [l for l in lines if l.startswith("state ")][-1]
            return dict(kv.split("=", 1) for kv in line[6:].split(" "))

        def shot(name):
            if args.xtool:
                subprocess.run([args.xtool, "shot", os.path.join(out, name)], env=env, timeout=20,
                               stdout=subprocess.DEVNULL)

        start = state()
        # The resizer's corner copies the selected cells.
        move("resizer")
        xdo(display, "click", "1")
        time.sleep(0.3)
        copied = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=env, capture_output=True,
                                timeout=10).stdout.decode("utf-8")
        # Cells by TAB, rows by CR LF, as the grid copies them.
        if copied.rstrip("\r\n") != "Метан\t10\r\nАзот\t20":
            fail("the resizer copied %r" % copied)
        # Links: the file one goes nowhere, the web one to the browser.
        move("file")
        xdo(display, "click", "1")
        time.sleep(0.3)
        move("web")
        xdo(display, "click", "1")
        deadline = time.time() + 10
        while time.time() < deadline and not read_log(opened):
            time.sleep(0.1)
        time.sleep(0.3)
        if read_log(opened) != ["http://example.org/lorm?gas=1"]:
            fail("the browser received %r" % read_log(opened))
        # A header click sorts.
        move("head1")
        xdo(display, "click", "1")
        time.sleep(0.2)
        sorted_state = state()
        if sorted_state["order"] != "Азот|Бутан|Гелий|Метан|Пропан|Этан" or sorted_state["sort"] != "1":
            fail("the header click gave %r" % sorted_state)
        shot("mouse-sorted.png")
        # A border drag sizes the column by the distance dragged.
        move("border1")
        xdo(display, "mousedown", "1")
        time.sleep(0.1)
        for dx in (10, 25, 40):
            move("border1", dx)
        xdo(display, "mouseup", "1")
        time.sleep(0.2)
        sized = state()
        shot("mouse-sized.png")
        if abs(int(sized["w1"]) - (int(start["w1"]) + 40)) > 1:
            fail("the border drag left column 1 at %s (from %s)" % (sized["w1"], start["w1"]))
        # A double click on a border auto-sizes that column and does not sort by it.
        move("border2", 0)
        xdo(display, "click", "--repeat", "2", "--delay", "60", "1")
        time.sleep(0.3)
        auto = state()
        if int(auto["w2"]) <= int(start["w2"]) + 40 or auto["sort"] != "1":
            fail("the double click gave %r (from %r)" % (auto, start))
        if auto["order"] != sorted_state["order"]:
            fail("the double click re-sorted: %r" % auto)
        shot("mouse-autosized.png")
        # The middle button pans: the all-way cursor at the origin, then the one of the way.
        move("pan")
        xdo(display, "click", "2")
        time.sleep(0.3)
        panned = state()
        if panned["panning"] != "1" or panned["pan"] != "8000":
            fail("the middle button gave %r" % panned)
        move("pan", 30, -30)
        time.sleep(0.3)
        panned = state()
        if panned["pan"] != "8005":
            fail("panning up and right shows cursor %s" % panned["pan"])
        shot("mouse-pan-up-right.png")
        xdo(display, "key", "Escape")
        time.sleep(0.3)
        if state()["panning"] != "0":
            fail("a key did not end the panning")
        open(quit_file, "w").close()
        proc.wait(timeout=20)
        if proc.returncode != 0:
            fail("the mouse form's exit code %d" % proc.returncode)
    finally:
        if proc.poll() is None:
            proc.kill()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--xtool")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "xclip"):
        if not shutil.which(tool):
            print("skipped: no " + tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    xvfb, display = start_xvfb(args.out)
    proc = manager = None
    try:
        env = dict(os.environ, DISPLAY=display)
        lsan_env(env, args.out)
        manager = start_manager(env)
        log = os.path.join(args.out, "editors.log")
        report = os.path.join(args.out, "editors.report")
        quit_file = os.path.join(args.out, "editors.quit")
        for f in (report, quit_file):
            if os.path.exists(f):
                os.remove(f)
        proc = subprocess.Popen([args.program, "--log", log, "--report", report, "--quit", quit_file], env=env)
        if not wait_for_line(log, lambda l: l == "ready", 30, proc):
            fail("the program did not get ready")
        xdo(display, "windowfocus", "--sync", find_window(env, "Editors", proc))
        time.sleep(0.2)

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
        time.sleep(0.5)
        key("Return")

        open(report, "w").close()
        if not wait_for_line(log, lambda l: l == "reported", 10, proc):
            fail("no report")
        lines = read_log(log)
        got = {l[:8]: l[9:] for l in lines if l.startswith("cell ")}
        if got.get("cell 1 1") != "42":
            fail("the float edit-button cell holds %r" % got.get("cell 1 1"))
        if got.get("cell 2 1") != "Метан":
            fail("the unicode combo cell holds %r" % got.get("cell 2 1"))
        if got.get("cell 2 2") != "метан":
            fail("the unicode combo cell typed in lower case holds %r" % got.get("cell 2 2"))
        open(quit_file, "w").close()
        proc.wait(timeout=20)
        if proc.returncode != 0:
            fail("exit code %d" % proc.returncode)
        proc = None
        mouse_session(args, env, display)
        shot = search_footer(args, env, display)
        print("passed" + ("; screenshot " + shot if shot else ""))
        return 0
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        if manager:
            manager.kill()
            manager.wait()
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
