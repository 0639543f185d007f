#!/usr/bin/env python3
"""End-to-end test of the ribbon form under a window manager.

Starts its own Xvfb, openbox and a panel reserving the screen's bottom, runs
e2e_ribbon_form and checks with xwininfo that dragging the form's right edge and its
bottom-right corner (which the form answers itself: it has no system frame) resizes it,
that the form is a managed window (in _NET_CLIENT_LIST), that maximized it fills the
work area left by the panel, that dragging its ribbon caption moves it and a double click
there maximizes and restores it, and that a second ribbon form is a managed window
that takes the focus.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool, openbox, xwininfo or xprop).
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
import run_e2e  # noqa: E402

SKIP = 77


def client_list(env):
    r = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=env, capture_output=True, text=True,
                       timeout=15)
    ids = r.stdout.partition("#")[2].replace(",", " ").split()
    return {int(i, 16) for i in ids if i.startswith("0x")}


def active_window(env):
    r = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], env=env, capture_output=True, text=True,
                       timeout=15)
    ids = [i for i in r.stdout.partition("#")[2].replace(",", " ").split() if i.startswith("0x")]
    return int(ids[0], 16) if ids else None


def shot(args, env, name, points=()):
    """Saves the screen as NAME in the output folder; the colours at POINTS as a list."""
    path = os.path.join(args.out, name)
    r = subprocess.run([args.xtool, "shot", path] + [str(v) for p in points for v in p], env=env,
                       capture_output=True, text=True, timeout=30)
    return [l.split()[2] for l in r.stdout.splitlines() if len(l.split()) == 3]


def check_outline(args, env, name, g):
    """The form's outline runs along its left, right and bottom edges, and no line crosses
    the form 8 pixels inside the right and bottom ones."""
    x, y, w, h = g
    time.sleep(0.5)  # the form paints its new size

    def along(c):
        return len(c) == 5 and c[1] == c[0] and c[2] == c[0] and c[3] != c[0] and c[4] != c[0]

    # Taken again until the paint shows (late on a busy machine).
    c = run_e2e.until(lambda: shot(args, env, name, [(x, y + h // 2), (x + w - 1, y + h // 2), (x + w // 2, y + h - 1),
                                                     (x + w - 8, y + h // 2), (x + w // 2, y + h - 8)]), along)
    if len(c) != 5 or c[1] != c[0] or c[2] != c[0] or c[3] == c[0] or c[4] == c[0]:
        run_e2e.fail("%s: the outline is not along the form's edges (left, right, bottom, 8 px inside the "
                     "right and bottom): %s" % (name, c))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--xtool", required=True)
    p.add_argument("--out", required=True)
    args = p.parse_args()
    for tool in ("Xvfb", "xdotool", "openbox", "xwininfo", "xprop"):
        if not shutil.which(tool):
            print("SKIPPED: no " + tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    xvfb, display = run_e2e.start_xvfb(args.out)
    procs = []
    try:
        env = run_e2e.lsan_env(dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11"), args.out)
        procs.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.time() + 15
        while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                                capture_output=True, text=True, timeout=15).stdout:
            if time.time() > deadline:
                run_e2e.fail("the window manager did not start")
            time.sleep(0.1)
        panel = subprocess.Popen([args.xtool, "panel", "40"], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        procs.append(panel)
        if panel.stdout.readline().strip() != b"mapped":
            run_e2e.fail("the panel did not start")
        area, seen = run_e2e.wait_work_area(env, 30)
        if not area:
            run_e2e.fail("the window manager does not reserve the panel's strip: " + seen)
        f, f_log, f_win = run_e2e.start_form(args, env, "ribbon", "60,90")
        procs.append(f)
        run_e2e.wait_quiet(f_log, f)
        # The form's window (not its drop shadow): the one of the program's windows that the
        # window manager manages.
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(f.pid)], env=env,
                           capture_output=True, text=True, timeout=15)
        managed = [w for w in r.stdout.split() if int(w) in client_list(env)]
        if len(managed) != 1:
            run_e2e.fail("the ribbon form is not one managed window (_NET_CLIENT_LIST): %s of %s" %
                         (managed, r.stdout.split()))
        f_win = managed[0]
        g = run_e2e.window_geometry(env, f_win)
        # The right edge over the pager: the pager is transparent there, so the form's own
        # border (it has no system frame) takes the press.
        want = (g[0], g[1], g[2] + 80, g[3])
        got = run_e2e.drag_window(env, display, f_win, (g[0] + g[2] - 3, g[1] + 60), (80, 0), g, want)
        if got != want:
            run_e2e.fail("dragging the right edge by 80 gave %s (expected %s)" % (got, want))
        g = got
        # The bottom-right corner: 15 px in from it.
        want = (g[0], g[1], g[2] + 40, g[3] + 30)
        got = run_e2e.drag_window(env, display, f_win, (g[0] + g[2] - 15, g[1] + g[3] - 15), (40, 30), g, want)
        if got != want:
            run_e2e.fail("dragging the bottom-right corner by (40, 30) gave %s (expected %s)" % (got, want))
        normal = got
        check_outline(args, env, "e2e_ribbon_form_normal.png", normal)
        run_e2e.xdo(display, "mousemove", str(normal[0] + 250), str(normal[1] + 200), "click", "1")
        run_e2e.xdo(display, "key", "m")
        got = run_e2e.wait_geometry(env, f_win, area)
        if got != area:
            run_e2e.fail("maximized, the form is at %s; the work area is %s" % (got, area))
        check_outline(args, env, "e2e_ribbon_form_maximized.png", area)
        run_e2e.xdo(display, "key", "m")
        got = run_e2e.wait_geometry(env, f_win, normal)
        if got != normal:
            run_e2e.fail("restored, the form is at %s (was %s)" % (got, normal))
        # A double click on the ribbon caption (a plain part of it, right of the tabs' start)
        # maximizes the form to the work area; another one restores it.
        cx, cy = 250, 10
        time.sleep(0.5)
        got = run_e2e.double_click_caption(env, display, f_win, (normal[0] + cx, normal[1] + cy), normal, area)
        if got != area:
            run_e2e.fail("a double click on the ribbon caption left the form at %s; the work area is %s" %
                         (got, area))
        time.sleep(0.5)  # the program takes in its new place before the next presses
        got = run_e2e.double_click_caption(env, display, f_win, (area[0] + cx, area[1] + cy), area, normal)
        if got != normal:
            run_e2e.fail("a second double click on the caption left the form at %s (was %s)" % (got, normal))
        # The form moves by its ribbon caption.
        # The program learns of the restore from the window manager in its own time; until it
        # has, it takes the form for maximized, which a drag does not move.
        want = (normal[0] + 30, normal[1] + 20, normal[2], normal[3])
        time.sleep(0.5)
        got = run_e2e.drag_window(env, display, f_win, (normal[0] + cx, normal[1] + cy), (30, 20), normal, want)
        if got != want:
            run_e2e.fail("dragging the ribbon caption by (30, 20) gave %s (expected %s)" % (got, want))
        # Narrow, the ribbon shows its caption only, cut with an ellipsis before the buttons.
        run_e2e.xdo(display, "key", "w")
        if not run_e2e.wait_for_line(f_log, lambda l: l == "narrow", run_e2e.SETTLE, f):
            run_e2e.fail("the form did not narrow")
        want = (want[0], want[1], 260, want[3])
        got = run_e2e.wait_geometry(env, f_win, want)
        if got != want:
            run_e2e.fail("narrowed, the form is at %s (expected %s)" % (got, want))
        check_outline(args, env, "e2e_ribbon_form_narrow.png", got)
        # A second ribbon form (a captionless pop-up with a system menu, owned by the first) is
        # a managed window.
        known = client_list(env)
        run_e2e.xdo(display, "key", "n")
        if not run_e2e.wait_for_line(f_log, lambda l: l == "second shown", run_e2e.SETTLE, f):
            run_e2e.fail("the second ribbon form did not open:\n" + "\n".join(run_e2e.read_log(f_log)))
        deadline, added = time.time() + run_e2e.SETTLE, set()
        while not added and time.time() < deadline:
            added = client_list(env) - known
            time.sleep(0.1)
        if len(added) != 1:
            run_e2e.fail("the second ribbon form is not one new managed window (_NET_CLIENT_LIST): %s" % added)
        # Opened by a key press in the first form, it takes the focus as any program's new
        # window does: the window manager's focus-stealing prevention lets it.
        second_id = next(iter(added))
        deadline, active = time.time() + run_e2e.SETTLE, None
        while active != second_id and time.time() < deadline:
            active = active_window(env)
            time.sleep(0.1)
        if active != second_id:
            run_e2e.fail("the second ribbon form (0x%x) did not take the focus: the active window is %s" %
                         (second_id, hex(active) if active else active))
        r = subprocess.run([args.xtool, "close", f_win], env=env, capture_output=True, text=True, timeout=15)
        if r.returncode != 0:
            run_e2e.fail("cannot ask the window to close: " + r.stderr)
        run_e2e.expect_exit("ribbon", f, f_log, args.out)
        print("PASSED: resized by its edge and corner, managed, maximized to %s, moved by its caption, "
              "maximized by a double click, a second form managed and focused" % (area,))
        return 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
                p.wait()
        # Ended by a signal it can handle: a killed Xvfb leaves its socket in /tmp/.X11-unix.
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
