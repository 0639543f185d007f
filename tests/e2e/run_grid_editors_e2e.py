#!/usr/bin/env python3
"""The grid's cell editors with the desktop's clipboard under Xvfb: "42" and a line break
that xclip puts on the clipboard paste as "42" into a float edit-with-button cell, and "Ме"
pasted into a unicode combo cell completes to "Метан". Then the grid's search footer: "gas"
typed into its edit finds (1, 1), Enter goes on to the next match (1, 3), with a screenshot
when --xtool is given.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xclip).
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_e2e import SKIP, fail, lsan_env, read_log, start_xvfb, wait_for_line, xdo  # noqa: E402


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
    proc = None
    try:
        env = dict(os.environ, DISPLAY=display)
        lsan_env(env, args.out)
        log = os.path.join(args.out, "editors.log")
        report = os.path.join(args.out, "editors.report")
        quit_file = os.path.join(args.out, "editors.quit")
        for f in (report, quit_file):
            if os.path.exists(f):
                os.remove(f)
        proc = subprocess.Popen([args.program, "--log", log, "--report", report, "--quit", quit_file], env=env)
        if not wait_for_line(log, lambda l: l == "ready", 30, proc):
            fail("the program did not get ready")
        xdo(display, "search", "--sync", "--name", "^Editors$", "windowfocus", "--sync")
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

        open(report, "w").close()
        if not wait_for_line(log, lambda l: l == "reported", 10, proc):
            fail("no report")
        lines = read_log(log)
        got = {l[:8]: l[9:] for l in lines if l.startswith("cell ")}
        if got.get("cell 1 1") != "42":
            fail("the float edit-button cell holds %r" % got.get("cell 1 1"))
        if got.get("cell 2 1") != "Метан":
            fail("the unicode combo cell holds %r" % got.get("cell 2 1"))
        open(quit_file, "w").close()
        proc.wait(timeout=20)
        if proc.returncode != 0:
            fail("exit code %d" % proc.returncode)
        proc = None
        shot = search_footer(args, env, display)
        print("passed" + ("; screenshot " + shot if shot else ""))
        return 0
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
