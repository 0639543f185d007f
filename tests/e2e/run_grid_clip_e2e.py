#!/usr/bin/env python3
"""Grid cells through the desktop's clipboard under Xvfb: one of our programs copies a red
cell and a checked check box; xclip lists the grid's own target beside the text ones and
reads the text; a second program pastes the cells with their colour and check box; text
xclip puts on the clipboard pastes into the grid.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xclip).
"""
import os
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import SKIP, Display, Program, driver_args, fail, skip_without, until, xdo  # noqa: E402

RED = "255"  # clRed as the log writes colours


class Grid(Program):
    """A grid form of the clipboard test: Copy (filled) or Paste."""

    def __init__(self, args, d, name, fill):
        Program.__init__(self, args, d, name, ["--fill"] if fill else [])

    def cells(self):
        got = {}
        for line in self.report()[-4:]:
            w = line.split(" ")
            got[(int(w[1]), int(w[2]))] = (w[3], w[4], w[5])
        return got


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
    args = driver_args(xtool=None)
    if skip_without(args, "Xvfb", "xdotool", "xclip"):
        return SKIP
    with Display(args.out) as d:
        display, env = d.display, d.env
        source = Grid(args, d, "copy", True)
        focus(display, "Copy")
        xdo(display, "key", "ctrl+c")
        # Read again until the program has taken the clipboard with its cells.
        targets = until(lambda: xclip(env, "-o", "-t", "TARGETS").splitlines(),
                        lambda t: all(want in t for want in ("UTF8_STRING", "STRING", "TDavEvadurAvuz Cells")))
        for want in ("UTF8_STRING", "STRING", "TDavEvadurAvuz Cells"):
            if want not in targets:
                fail("xclip lists %s, no %s" % (targets, want))
        text = xclip(env, "-o", "-t", "UTF8_STRING")
        if text != "Метан\tДа":
            fail("xclip read %r" % text)

        target = Grid(args, d, "paste", False)
        focus(display, "Paste")
        xdo(display, "key", "ctrl+v")
        got = until(target.cells, lambda g: g[(1, 1)] == ("Метан", RED, "none") and g[(2, 1)][0] == "Да" and
                    g[(2, 1)][2] == "checked")
        if got[(1, 1)] != ("Метан", RED, "none") or got[(2, 1)][0] != "Да" or got[(2, 1)][2] != "checked":
            fail("the second program pasted %s" % got)

        # Text another program puts on the clipboard.
        xclip(env, "-i", data="Этан".encode())
        # The paste needs xclip to own the clipboard: read back until it answers with the text.
        until(lambda: xclip(env, "-o"), lambda t: t == "Этан")
        focus(display, "Paste")
        xdo(display, "key", "ctrl+v")
        got = until(target.cells, lambda g: g[(1, 1)][0] == "Этан")
        if got[(1, 1)][0] != "Этан":
            fail("xclip's text pasted as %s" % got)
        source.quit()
        target.quit()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
