#!/usr/bin/env python3
"""End-to-end test of the ribbon on the display back end.

Runs e2e_ribbon under its own Xvfb (with openbox when installed, and bare) and plays what
a user does with xdotool: dragging the ribbon's caption strip moves the window by as much
as the pointer went (xwininfo: with openbox the window manager moves it, bare the
program's own loop does); with openbox, clicking a tab and turning the wheel over the tabs
switch the pages (screenshots of each); then Alt pressed and released brings up the tab tips and typing
"h", "b" selects the second page; the window menu, opened by a right click in the caption
(and, bare, by Alt+Space), maximizes the window to the screen.

With openbox it also runs the tool bar form (e2e_ribbon --bars): Alt, Right, Down, Enter
runs the Edit menu's first item; a click on the compact button opens the compact window and
a click on an xmessage window closes it; the Tools bar is torn off by its grip into a
utility window transient for the form (xprop), which an xmessage raised over the form
covers (the stacking order), and docked back by its caption.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or xwininfo).
"""
import os
import shutil
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, drag_steps, drag_window, driver_args, each_manager, fail,  # noqa: E402
                        read_log, skip_without, start_form, until, wait_for_line, wait_geometry, wait_quiet,
                        window_geometry, xdo)


def caption_point(log):
    at = [l.split() for l in read_log(log) if l.startswith("at caption ")]
    return int(at[-1][2]), int(at[-1][3])


def tab_point(log, index):
    at = [l.split() for l in read_log(log) if l.startswith("tab %d " % index)]
    return int(at[-1][2]), int(at[-1][3])


def count(log, line):
    return sum(1 for l in read_log(log) if l == line)


def wait_for_another(log, line, seen, proc):
    return wait_for_line(log, lambda l: count(log, line) > seen, SETTLE, proc)


def shot(args, env, name):
    if args.xtool:
        subprocess.run([args.xtool, "shot", os.path.join(args.out, name)], env=env, capture_output=True,
                       timeout=30)


def last_at(log, what):
    at = [l.split() for l in read_log(log) if l.startswith("at %s " % what)]
    return int(at[-1][2]), int(at[-1][3])


def xmessage(env, name, at):
    """Starts an xmessage window titled `name` at `at`; returns (process, window id)."""
    proc = subprocess.Popen(["xmessage", "-name", name, "-title", name, "-geometry", "+%d+%d" % at,
                             "covering the form"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    r = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % name], env=env,
                       capture_output=True, text=True, timeout=15)
    if r.returncode != 0 or not r.stdout.split():
        proc.kill()
        fail("the xmessage window did not appear")
    return proc, int(r.stdout.split()[0])


def run_bars_session(args, env, display):
    name = "bars"
    proc, msg = None, None
    try:
        proc, log, win = start_form(args, env, name, "60,90", ["--bars"])
        wait_quiet(log, proc)
        dump = lambda: "\n".join(read_log(log))
        # The menu bar from the keyboard.
        gx, gy = last_at(log, "grip")
        xdo(display, "mousemove", str(gx + 200), str(gy + 150))
        for key in ("alt", "Right", "Down", "Return"):
            xdo(display, "key", key)
            time.sleep(0.15)
        if not wait_for_line(log, lambda l: l == "item Cut", SETTLE, proc):
            fail("%s: Alt, Right, Down, Enter did not run Edit's first item:\n%s" % (name, dump()))
        # The compact window opens on a click and closes on a click in another program.
        cx, cy = last_at(log, "compact")
        xdo(display, "mousemove", str(cx), str(cy), "click", "1")
        if not wait_for_line(log, lambda l: l == "compact shown", SETTLE, proc):
            fail("%s: a click on the compact button did not open its window:\n%s" % (name, dump()))
        msg, msg_id = xmessage(env, "lormcover", (700, 40))
        time.sleep(0.3)
        xdo(display, "mousemove", "--window", str(msg_id), "10", "10", "click", "1")
        if not wait_for_line(log, lambda l: l == "compact hidden", SETTLE, proc):
            fail("%s: a click on another program's window left the compact window open:\n%s" % (name, dump()))
        msg.kill()
        msg.wait()
        msg = None
        # Torn off by the grip.
        wait_quiet(log, proc)
        gx, gy = last_at(log, "grip")
        xdo(display, *drag_steps(gx, gy, (150, 140)))
        if not wait_for_line(log, lambda l: l.startswith("ids "), SETTLE, proc):
            fail("%s: dragging the grip did not tear the bar off:\n%s" % (name, dump()))
        ids = [l.split() for l in read_log(log) if l.startswith("ids ")][-1]
        form_id, float_id = (int(x.split(":")[1], 16) for x in ids[1:3])
        r = subprocess.run(["xprop", "-id", str(float_id), "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"], env=env,
                           capture_output=True, text=True, timeout=15)
        if "_NET_WM_WINDOW_TYPE_UTILITY" not in r.stdout:
            fail("%s: the floating window is not a utility window:\n%s" % (name, r.stdout))
        owner = [l for l in r.stdout.splitlines() if l.startswith("WM_TRANSIENT_FOR")]
        if not owner or int(owner[0].split("#")[-1].strip(), 16) != form_id:
            fail("%s: the floating window is not transient for the form (%x):\n%s" % (name, form_id, r.stdout))
        # Another program's window raised over the form covers the floating bar too.
        wait_quiet(log, proc)
        fx, fy = last_at(log, "float")
        msg, msg_id = xmessage(env, "lormover", (fx - 30, fy - 20))
        xdo(display, "windowraise", str(msg_id))
        # The window manager restacks in its own time (later on a loaded machine): the
        # stacking is read again until the xmessage stands over the bar, for up to SETTLE s.
        def stacking():
            return subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=env, capture_output=True,
                                  text=True, timeout=15)

        def over(r):
            order = [int(w.strip().rstrip(","), 16) for w in r.stdout.split("#")[-1].split(",") if w.strip()]
            return float_id in order and msg_id in order and order.index(msg_id) > order.index(float_id)

        r = until(stacking, over)
        above = over(r)
        if not above:
            fail("%s: the xmessage raised over the form stays below the floating bar: %s" % (name, r.stdout))
        msg.kill()
        msg.wait()
        msg = None
        # Docked back by its caption, dropped just below the panel.
        time.sleep(0.3)
        wait_quiet(log, proc)
        fx, fy = last_at(log, "float")
        bottom = int([l.split() for l in read_log(log) if l.startswith("panel bottom ")][-1][2])
        xdo(display, *drag_steps(fx, fy, (0, bottom + 5 - fy)))
        if not wait_for_line(log, lambda l: l == "docked", SETTLE, proc):
            fail("%s: dragging the floating caption onto the panel did not dock the bar:\n%s" % (name, dump()))
        print("%s: passed" % name, flush=True)
    finally:
        for p in (msg, proc):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def run_session(args, env, display, name):
    proc = None
    try:
        proc, log, win = start_form(args, env, name, "60,90")
        wait_quiet(log, proc)
        before = window_geometry(env, win)
        cx, cy = caption_point(log)
        by = (40, 25)
        want = (before[0] + by[0], before[1] + by[1], before[2], before[3])
        after = drag_window(env, display, win, (cx, cy), by, before, want)
        if after != want:
            fail("%s: dragging the ribbon caption by %s moved the window from %s to %s (expected %s)\n%s" %
                 (name, by, before, after, want, "\n".join(read_log(log))))
        # The program tells its places again once it has taken in the move: they are read
        # after that (before it, a click would land where the tabs were).
        until(lambda: caption_point(log), lambda p: p == (cx + by[0], cy + by[1]))
        wait_quiet(log, proc)

        # Tabs clicked and the wheel turned over them (the focus in the edit box below): the
        # pages switch, and the wheel stops at the first page.
        if name != "bare":
            x, y = tab_point(log, 2)
            xdo(display, "mousemove", str(x), str(y), "click", "1")
            if not wait_for_line(log, lambda l: l == "page 2", SETTLE, proc):
                fail("%s: a click on the third tab did not select it:\n%s" % (name, "\n".join(read_log(log))))
            shot(args, env, name + "-tab3.png")
            x, y = tab_point(log, 1)
            for want in ("page 1", "page 0"):
                seen = count(log, want)
                xdo(display, "mousemove", str(x), str(y), "click", "4")
                if not wait_for_another(log, want, seen, proc):
                    fail("%s: the wheel over the tabs did not bring %s:\n%s" % (name, want, "\n".join(read_log(log))))
                shot(args, env, name + "-wheel-" + want.replace(" ", "") + ".png")
            pages = sum(1 for l in read_log(log) if l.startswith("page "))
            xdo(display, "click", "4")
            time.sleep(0.5)
            if sum(1 for l in read_log(log) if l.startswith("page ")) != pages:
                fail("%s: the wheel went round past the first page:\n%s" % (name, "\n".join(read_log(log))))
            seen = count(log, "page 1")
            xdo(display, "click", "5")
            if not wait_for_another(log, "page 1", seen, proc):
                fail("%s: the wheel turned back did not bring the second page" % name)
            seen = count(log, "page 0")
            xdo(display, "mousemove", str(x), str(y), "click", "1")
            xdo(display, "mousemove", str(tab_point(log, 0)[0]), str(y), "click", "1")
            if not wait_for_another(log, "page 0", seen, proc):
                fail("%s: a click on the first tab did not select it" % name)

        # The key tips: Alt alone, then the letters of the second tab's tip.
        cx, cy = caption_point(log)
        xdo(display, "mousemove", str(cx), str(cy + 40))
        xdo(display, "key", "alt")
        if not wait_for_line(log, lambda l: l == "keytips on", SETTLE, proc):
            fail("%s: Alt did not bring up the key tips:\n%s" % (name, "\n".join(read_log(log))))
        if args.xtool:
            subprocess.run([args.xtool, "shot", os.path.join(args.out, name + "-keytips.png")], env=env,
                           capture_output=True, timeout=30)
        seen = count(log, "page 1")
        xdo(display, "key", "h")
        time.sleep(0.2)
        xdo(display, "key", "b")
        if not wait_for_another(log, "page 1", seen, proc):
            fail("%s: typing h, b did not select the second page:\n%s" % (name, "\n".join(read_log(log))))
        if not wait_for_line(log, lambda l: l == "keytips off", SETTLE, proc):
            fail("%s: the key tips stayed after a full tip:\n%s" % (name, "\n".join(read_log(log))))
        # The window menu: a right click in the caption opens it at the pointer (nothing
        # highlighted: Restore, Move, Size, Minimize, Maximize); bare, Alt+Space opens it
        # with Restore highlighted (openbox keeps Alt+Space for its own menu). Its Maximize
        # makes the window fill the screen.
        wait_quiet(log, proc)
        cx, cy = caption_point(log)
        if name == "bare":
            xdo(display, "mousemove", str(cx), str(cy + 40))
            xdo(display, "key", "alt+space")
            downs = 4
        else:
            xdo(display, "mousemove", str(cx), str(cy), "click", "3")
            downs = 5
        time.sleep(0.5)
        xdo(display, *(["key", "Down"] * downs))
        time.sleep(0.2)
        xdo(display, "key", "Return")
        screen = (0, 0, 1024, 768)
        g = wait_geometry(env, win, screen)
        if g[2] < screen[2] or g[1] > 30:
            fail("%s: the window menu's Maximize left the window at %s (the screen is %s)\n%s" %
                 (name, g, screen[2:], "\n".join(read_log(log))))
        print("%s: passed (moved from %s to %s; maximized to %s)" % (name, before[:2], after[:2], g),
              flush=True)
    finally:
        if proc is not None and proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def main():
    args = driver_args(xtool=False)
    if skip_without(args, "Xvfb", "xdotool", "xwininfo"):
        return SKIP

    def session(d, name):
            run_session(args, d.env, d.display, name)
            if name == "openbox" and shutil.which("xmessage") and shutil.which("xprop"):
                run_bars_session(args, d.env, d.display)

    each_manager(args, session)
    print("PASSED", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
