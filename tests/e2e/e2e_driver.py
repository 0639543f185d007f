"""What every end-to-end driver does around its own steps: the command line, the tools it
needs, a display of its own (Xvfb, with a window manager where asked) that is taken down
whatever happens, a form program that speaks the log / report / quit protocol of the form
harnesses (tests/e2e/E2eHarness.h), and screenshots sampled at points.

A driver's main is

    def main():
        args = driver_args()
        if skip_without(args, "Xvfb", "xdotool"):
            return SKIP
        with Display(args.out, manager=True) as d:
            form = Program(args, d.env, "name")
            ...
            form.quit()
        print("passed")
        return 0
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The display primitives, for the drivers to take from here with the rest.
from run_e2e import (SETTLE, SKIP, clipboard, drag_steps, drag_window, fail, lsan_env, positions,  # noqa: E402,F401
                     read_log, start_form, start_xvfb, until, wait_for_line, wait_geometry, wait_quiet,
                     window_geometry, xdo)

__all__ = ["SETTLE", "SKIP", "clipboard", "until", "drag_steps", "drag_window", "fail", "lsan_env", "positions",
           "read_log", "start_form", "start_xvfb", "wait_for_line", "wait_geometry", "wait_quiet",
           "window_geometry", "xdo", "driver_args", "skip_without", "each_manager", "wait_manager",
           "chosen_manager", "find_window", "Display", "Program", "shot"]


def driver_args(xtool=True, extra=()):
    """The driver's command line: --program and --out, --xtool (required unless xtool is
    False, left out when it is None), and the options named in extra (each required)."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    if xtool is not None:
        ap.add_argument("--xtool", required=bool(xtool))
    for name in extra:
        ap.add_argument(name, required=True)
    return ap.parse_args()


def skip_without(args, *tools):
    """True (with the reason printed) when one of the tools is not installed; else makes the
    output folder and gives False."""
    for tool in tools:
        if not shutil.which(tool):
            print("skipped: no " + tool, flush=True)
            return True
    os.makedirs(args.out, exist_ok=True)
    return False


def each_manager(args, session, screen="1024x768x24"):
    """Runs session(display, name) twice, each time on a display of its own: under openbox
    (when it is installed, name "openbox") and bare (name "bare")."""
    for wm in (["openbox"] if shutil.which("openbox") else []) + [None]:
        with Display(args.out, screen, manager=wm) as d:
            session(d, wm or "bare")


def wait_manager(env, manager, settle=0.8):
    """Waits until the window manager started as `manager` has taken the display (it names its
    check window on the root), or `settle` seconds without xprop."""
    if not shutil.which("xprop"):
        time.sleep(settle)
        return
    deadline = time.time() + 10
    while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                            capture_output=True, text=True, timeout=10).stdout:
        if time.time() > deadline or manager.poll() is not None:
            fail("the window manager did not start")
        time.sleep(0.05)


def chosen_manager(default="openbox"):
    """The window manager LORM_E2E_MOUSE_WM names (default when unset; None for "none", or
    when it is not installed)."""
    wm = os.environ.get("LORM_E2E_MOUSE_WM", default)
    return wm if wm not in ("", "none") and shutil.which(wm) else None


def find_window(env, name, proc):
    """The id of the window titled name, once it is there."""
    deadline = time.time() + 30
    while time.time() < deadline and proc.poll() is None:
        found = subprocess.run(["xdotool", "search", "--name", "^%s$" % name], env=env, capture_output=True,
                               text=True, timeout=10).stdout.split()
        if found:
            return found[0]
        time.sleep(0.05)
    fail("no window %r" % name)


class Display:
    """An Xvfb of its own for `with`, with a window manager when `manager` names one (True
    is openbox) and the keyboard layouts us and ru (Alt+Shift switches) when `keyboard`.
    `env` runs programs on it, with the leak suppressions of the X libraries added; every
    process started through `spawn` is ended with the display."""

    def __init__(self, out, screen="1024x768x24", manager=None, keyboard=False, settle=1.0, **env):
        self.out, self.screen, self.keyboard, self.settle, self.extra = out, screen, keyboard, settle, env
        self.manager = "openbox" if manager is True else manager
        self.procs = []
        self.xvfb = None

    def __enter__(self):
        self.xvfb, self.display = start_xvfb(self.out, self.screen)
        try:
            self.env = lsan_env(dict(os.environ, DISPLAY=self.display, **self.extra), self.out)
            if self.keyboard:
                subprocess.run(["setxkbmap", "-display", self.display, "us,ru", "-option", "grp:alt_shift_toggle"],
                               env=self.env, check=True, timeout=15)
            if self.manager:
                wait_manager(self.env, self.spawn([self.manager], quiet=True), self.settle)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def spawn(self, argv, quiet=False, **kw):
        """Starts a process on the display; it is ended with the display if still running."""
        if quiet:
            kw.setdefault("stdout", subprocess.DEVNULL)
            kw.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, env=kw.pop("env", self.env), **kw)
        self.procs.append(proc)
        return proc

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        self.procs = []
        if self.xvfb:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
            self.xvfb = None
        return False


class Program:
    """A form harness on a display: started with --log FILE --report FILE --quit FILE (and
    `extra`), waited for until it logs "ready". `report()` asks for a report and gives its
    lines; `quit()` asks it to close and checks it ended well. `env` replaces the display's
    environment."""

    def __init__(self, args, display, name, extra=(), ready_timeout=60, report=True, program=None, verb=None,
                 env=None):
        self.name, self.display = name, display
        self.log = os.path.join(args.out, name + ".log")
        self.report_file = os.path.join(args.out, name + ".report") if report else None
        self.quit_file = os.path.join(args.out, name + ".quit")
        # A log left by an earlier run would answer "ready" before this program writes its own.
        for f in (self.log, self.report_file, self.quit_file):
            if f and os.path.exists(f):
                os.remove(f)
        if verb:
            # The family harnesses take their form's name, the log and the quit file in a row.
            argv = [program or args.program, verb, self.log, self.quit_file]
        else:
            argv = [program or args.program, "--log", self.log]
            if report:
                argv += ["--report", self.report_file]
            argv += ["--quit", self.quit_file]
        argv += list(extra)
        self.proc = display.spawn(argv, env=env or display.env)
        if not wait_for_line(self.log, lambda l: l == "ready" or l.startswith("error"), ready_timeout, self.proc):
            fail("%s did not get ready: %s" % (name, read_log(self.log)[-5:]))
        if "ready" not in read_log(self.log):
            fail("%s: %s" % (name, read_log(self.log)[-1]))

    def lines(self):
        return read_log(self.log)

    def report(self, timeout=30):
        """The lines of a new report: those the program wrote between its request and
        "reported"."""
        before = self.lines().count("reported")
        open(self.report_file, "w").close()
        deadline = time.time() + timeout
        while self.lines().count("reported") == before:
            if time.time() > deadline or self.proc.poll() is not None:
                fail("%s: no report" % self.name)
            time.sleep(0.05)
        lines = self.lines()
        last = len(lines) - 1 - lines[::-1].index("reported")
        first = last
        while first > 0 and lines[first - 1] not in ("reported", "ready"):
            first -= 1
        return lines[first:last]

    def quit(self, timeout=60):
        """Asks the program to close; fails unless it ends with exit code 0."""
        open(self.quit_file, "w").close()
        try:
            self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("%s did not close" % self.name)
        if self.proc.returncode != 0 or "exit 0" not in self.lines():
            fail("%s: exit code %d: %s" % (self.name, self.proc.returncode, self.lines()[-3:]))


def shot(xtool, env, path, points=()):
    """Saves a screenshot to path and gives the colours at the points, {(x, y): "RRGGBB"}."""
    r = subprocess.run([xtool, "shot", path] + [str(v) for p in points for v in p], env=env,
                       capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        fail("no screenshot: " + r.stderr)
    colour = {}
    for line in r.stdout.splitlines():
        x, y, c = line.split()
        colour[(int(x), int(y))] = c
    return colour
