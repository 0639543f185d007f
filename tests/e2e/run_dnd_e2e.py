#!/usr/bin/env python3
"""Drag and drop with another program under Xvfb, bare and under openbox. Our small XDND
source (over libX11) drops UTF-8 text, a CSV file written by Python's csv module and a
malformed uri-list, and a CSV file that is not there (the grid's error reaches the
application); an Escape mid-drag leaves; an endless INCR offer is cut off. Cells
dragged out of the grid arrive at our small XDND target as text/plain;charset=utf-8 with
TAB and CR LF (and text/rtf when the grid is RTF-aware); Escape mid-drag gives it a leave.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwininfo).
"""
import csv
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SKIP, driver_args, each_manager, fail, read_log, skip_without, wait_for_line,  # noqa: E402
                        window_geometry, xdo)


def unescape(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            out.append({"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


class Form:
    def __init__(self, args, env, tag, extra=()):
        self.env = env
        self.log = os.path.join(args.out, tag + ".log")
        self.report = os.path.join(args.out, tag + ".report")
        self.quit = os.path.join(args.out, tag + ".quit")
        for f in (self.report, self.quit):
            if os.path.exists(f):
                os.remove(f)
        self.proc = subprocess.Popen([args.program, "--log", self.log, "--report", self.report, "--quit", self.quit]
                                     + list(extra), env=env)
        if not wait_for_line(self.log, lambda l: l.startswith("ready"), 60, self.proc):
            fail(tag + ": the form did not get ready")
        dx, dy = [int(v) for v in next(l for l in read_log(self.log) if l.startswith("ready")).split()[1:]]
        win = subprocess.run(["xdotool", "search", "--sync", "--name", "^Drop$"], env=env, capture_output=True,
                             text=True, timeout=15).stdout.split()[0]
        x, y, _, _ = window_geometry(env, win)
        self.cell = (x + dx, y + dy)

    def cells(self):
        before = read_log(self.log).count("reported")
        open(self.report, "w").close()
        if not wait_for_line(self.log, lambda l: read_log(self.log).count("reported") > before, 30, self.proc):
            fail("no report from " + self.log)
        got = {}
        for line in read_log(self.log):
            if line.startswith("cell "):
                w = line.split(" ", 3)
                got[(int(w[1]), int(w[2]))] = unescape(w[3]) if len(w) > 3 else ""
        return got

    def stop(self):
        open(self.quit, "w").close()
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("the form did not close")
        if self.proc.returncode != 0:
            fail("exit code %d (%s)" % (self.proc.returncode, self.log))


def peer(args, env, at, *extra):
    r = subprocess.run([args.peer, "--x", str(at[0]), "--y", str(at[1])] + list(extra), env=env, capture_output=True,
                       text=True, timeout=60)
    return r.stdout.split("\n")


def scenario(args, env, tag):
    form = Form(args, env, tag)
    try:
        # UTF-8 text with a tab: two cells.
        out = peer(args, env, form.cell, "--type", "text/plain;charset=utf-8", "--type", "UTF8_STRING",
                   "--data", "Метан\t1,5")
        if "finished 1 XdndActionCopy" not in out:
            fail("%s: the text drop answered %s" % (tag, out))
        got = form.cells()
        if got[(1, 1)] != "Метан" or got[(2, 1)] != "1,5":
            fail("%s: the text dropped as %r %r" % (tag, got[(1, 1)], got[(2, 1)]))

        # A CSV file from Python's csv module: its cells as csv.reader reads them.
        rows = [["Газ", "Плотность, кг/м3", 'Примечание "x"'], ["Метан", "0,7168", "a,b"]]
        path = os.path.join(args.out, "газы.csv")
        with open(path, "w", newline="", encoding="utf-8") as f:
            csv.writer(f).writerows(rows)
        with open(path, newline="", encoding="utf-8") as f:
            want = list(csv.reader(f))
        uri = "file://" + "".join(c if c.isascii() and (c.isalnum() or c in "/._-") else
                                  "".join("%%%02X" % b for b in c.encode()) for c in path)
        out = peer(args, env, form.cell, "--type", "text/uri-list", "--data", uri + "\r\n")
        if "finished 1 XdndActionCopy" not in out:
            fail("%s: the file drop answered %s" % (tag, out))
        got = form.cells()
        for r, row in enumerate(want):
            for c, v in enumerate(row):
                if got[(c, r)] != v:
                    fail("%s: cell %d %d is %r, csv.reader reads %r" % (tag, c, r, got[(c, r)], v))

        # A file the grid cannot load: the peer hears that nothing was dropped, and the grid's
        # error reaches the application once the exchange is over.
        before = form.cells()
        gone = os.path.join(args.out, "нет-такого.csv")
        if os.path.exists(gone):
            os.remove(gone)
        uri = "file://" + "".join(c if c.isascii() and (c.isalnum() or c in "/._-") else
                                  "".join("%%%02X" % b for b in c.encode()) for c in gone)
        out = peer(args, env, form.cell, "--type", "text/uri-list", "--data", uri + "\r\n")
        if "finished 0 None" not in out:
            fail("%s: the drop of a missing file answered %s" % (tag, out))
        if not wait_for_line(form.log, lambda l: l.startswith("error reported"), 10, form.proc):
            fail("%s: the failed file drop reported no error" % tag)
        if form.cells() != before:
            fail("%s: a failed file drop changed the cells" % tag)

        # A malformed uri-list and an endless INCR offer are refused; nothing changes.
        out = peer(args, env, form.cell, "--type", "text/uri-list", "--data", "file:///x%zz\r\n")
        if "finished 0 None" not in out:
            fail("%s: the malformed list answered %s" % (tag, out))
        out = peer(args, env, form.cell, "--type", "text/plain;charset=utf-8", "--incr", str(1 << 30))
        if "finished 0 None" not in out:
            fail("%s: the endless offer answered %s" % (tag, out))
        # Escape mid-drag: the source leaves; nothing is dropped.
        out = peer(args, env, form.cell, "--type", "UTF8_STRING", "--data", "Этан", "--escape")
        if "left" not in out:
            fail("%s: the escape answered %s" % (tag, out))
        if form.cells() != before:
            fail("%s: a refused drop changed the cells" % tag)
        form.stop()
    finally:
        if form.proc.poll() is None:
            form.proc.kill()


def drag_out(args, env, display, tag, rtf, escape):
    form = Form(args, env, tag + "-out", ["--source"] + (["--rtf"] if rtf else []))
    target = subprocess.Popen([args.peer, "--target", "--x", "600", "--y", "300"], env=env, stdout=subprocess.PIPE,
                              text=True)
    try:
        if target.stdout.readline().strip() != "ready":
            fail(tag + ": the peer target did not start")
        win = subprocess.run(["xdotool", "search", "--sync", "--name", "^Peer$"], env=env, capture_output=True,
                             text=True, timeout=15).stdout.split()[0]
        px, py, pw, ph = window_geometry(env, win)
        cx, cy = form.cell
        xdo(display, "mousemove", str(cx), str(cy))
        time.sleep(0.3)
        xdo(display, "mousedown", "1")
        time.sleep(0.2)
        xdo(display, "mousemove", str(cx + 6), str(cy))  # the drag starts on the pressed cell
        time.sleep(0.2)
        for i in range(1, 9):
            xdo(display, "mousemove", str(cx + (px + pw // 2 - cx) * i // 8), str(cy + (py + ph // 2 - cy) * i // 8))
            time.sleep(0.1)
        # The release drops only once the peer's answer to the last move is back; a loaded
        # machine (the sanitizer build beside other tests) needs longer for that round trip.
        time.sleep(1.0)
        if escape:
            xdo(display, "key", "Escape")
            time.sleep(0.3)
        xdo(display, "mouseup", "1")
        try:
            out, _ = target.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            target.kill()
            fail(tag + ": the peer target got no drop")
        lines = out.split("\n")
        if escape:
            if "leave" not in lines or any(l.startswith("drop") for l in lines):
                fail("%s: escape gave the peer %s" % (tag, lines))
        else:
            drops = {l.split(" ")[1]: bytes.fromhex(l.split(" ")[2]).decode() for l in lines if l.startswith("drop ")}
            text = drops.get("text/plain;charset=utf-8", "")
            if not text.startswith("Метан\t1,5\r\nЭтан\t2"):
                fail("%s: the peer got %r" % (tag, drops))
            if rtf != ("text/rtf" in drops):
                fail("%s: rich text offered %s with awareness %s" % (tag, list(drops), rtf))
        form.stop()
    finally:
        if target.poll() is None:
            target.kill()
        if form.proc.poll() is None:
            form.proc.kill()


def main():
    args = driver_args(xtool=None, extra=("--peer",))
    if skip_without(args, "Xvfb", "xdotool", "xwininfo"):
        return SKIP

    def session(d, name):
        scenario(args, d.env, name)
        drag_out(args, d.env, d.display, name, False, False)
        drag_out(args, d.env, d.display, name, True, False)
        drag_out(args, d.env, d.display, name, False, True)

    each_manager(args, session)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
