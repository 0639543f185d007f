#!/usr/bin/env python3
"""Grid cells through the desktop's clipboard under Xvfb: one of our programs copies a red
cell and a checked check box; xclip lists the grid's own target beside the text ones and
reads the text; a second program pastes the cells with their colour and check box; text
xclip puts on the clipboard pastes into the grid.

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
from run_e2e import SKIP, fail, lsan_env, read_log, start_xvfb, wait_for_line, xdo  # noqa: E402

RED = "255"  # clRed as the log writes colours


class Program:
    def __init__(self, args, env, name, fill):
        self.log = os.path.join(args.out, name + ".log")
        self.report = os.path.join(args.out, name + ".report")
        self.quit = os.path.join(args.out, name + ".quit")
        for f in (self.report, self.quit):
            if os.path.exists(f):
                os.remove(f)
        cmd = [args.program, "--log", self.log, "--report", self.report, "--quit", self.quit]
        self.proc = subprocess.Popen(cmd + (["--fill"] if fill else []), env=env)
        if not wait_for_line(self.log, lambda l: l == "ready", 30, self.proc):
            fail(name + " did not get ready")

    def cells(self):
        before = read_log(self.log).count("reported")
        open(self.report, "w").close()
        if not wait_for_line(self.log, lambda l: read_log(self.log).count("reported") > before, 10, self.proc):
            fail("no report from " + self.log)
        lines = read_log(self.log)
        last = len(lines) - 1 - lines[::-1].index("reported")
        got = {}
        for line in lines[last - 4:last]:
            w = line.split(" ")
            got[(int(w[1]), int(w[2]))] = (w[3], w[4], w[5])
        return got

    def stop(self):
        open(self.quit, "w").close()
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("a program did not close")
        if self.proc.returncode != 0:
            fail("exit code %d (%s)" % (self.proc.returncode, self.log))


def focus(display, title):
    xdo(display, "search", "--sync", "--name", "^%s$" % title, "windowfocus", "--sync")
    time.sleep(0.2)


def xclip(env, *args, data=None):
    if data is not None:
        # xclip stays behind to serve the selection: its output is not waited for.
        subprocess.run(["xclip", "-selection", "clipboard"] + list(args), input=data, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        return ""
    r = subprocess.run(["xclip", "-selection", "clipboard"] + list(args), env=env, capture_output=True, timeout=10)
    return r.stdout.decode("utf-8", "replace")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "xclip"):
        if not shutil.which(tool):
            print("skipped: no " + tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    xvfb, display = start_xvfb(args.out)
    programs = []
    try:
        env = dict(os.environ, DISPLAY=display)
        lsan_env(env, args.out)
        source = Program(args, env, "copy", True)
        programs.append(source)
        focus(display, "Copy")
        xdo(display, "key", "ctrl+c")
        time.sleep(0.5)
        targets = xclip(env, "-o", "-t", "TARGETS").splitlines()
        for want in ("UTF8_STRING", "STRING", "TDavEvadurAvuz Cells"):
            if want not in targets:
                fail("xclip lists %s, no %s" % (targets, want))
        text = xclip(env, "-o", "-t", "UTF8_STRING")
        if text != "Метан\tДа":
            fail("xclip read %r" % text)

        target = Program(args, env, "paste", False)
        programs.append(target)
        focus(display, "Paste")
        xdo(display, "key", "ctrl+v")
        time.sleep(0.5)
        got = target.cells()
        if got[(1, 1)] != ("Метан", RED, "none") or got[(2, 1)][0] != "Да" or got[(2, 1)][2] != "checked":
            fail("the second program pasted %s" % got)

        # Text another program puts on the clipboard.
        xclip(env, "-i", data="Этан".encode())
        time.sleep(0.3)
        focus(display, "Paste")
        xdo(display, "key", "ctrl+v")
        time.sleep(0.5)
        got = target.cells()
        if got[(1, 1)][0] != "Этан":
            fail("xclip's text pasted as %s" % got)
        for p in programs:
            p.stop()
        print("passed")
        return 0
    finally:
        for p in programs:
            if p.proc.poll() is None:
                p.proc.kill()
        xvfb.terminate()
        xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
