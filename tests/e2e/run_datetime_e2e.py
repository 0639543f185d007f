#!/usr/bin/env python3
"""End-to-end test of the date-time picker on the display back end.

Runs e2e_datetime under its own Xvfb (with openbox when installed, and bare) and plays
what a new user would do with xdotool: a click in the date, F4 opens the month calendar
while the X focus stays on the program's window (xdotool getwindowfocus), a click on the
15th picks it and closes the calendar, and typed digits fill day, month and year and then
hop into the time part, where they fill the hours and minutes.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
"""
import os
import shutil
import subprocess
import sys
import time

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_driver import (SETTLE, SKIP, driver_args, each_manager, fail, positions, read_log,  # noqa: E402
                        skip_without, until, wait_for_line, wait_quiet, xdo)


def x_focus(env):
    r = subprocess.run(["xdotool", "getwindowfocus"], env=env, capture_output=True, text=True, timeout=10)
    return r.stdout.strip()


def last_value(log):
    values = [l for l in read_log(log) if l.startswith("value ")]
    return values[-1] if values else None


def run_session(args, env, display, name):
    log = os.path.join(args.out, name + ".log")
    if os.path.exists(log):
        os.remove(log)
    err = open(os.path.join(args.out, name + ".stderr"), "w")
    proc = subprocess.Popen([args.program, "--log", log, "--at", "60,60"], env=env, stdout=err, stderr=err)
    err.close()
    try:
        if not wait_for_line(log, lambda l: l == "ready", 60, proc):
            fail(name + ": the form did not come up:\n" + "\n".join(read_log(log)))
        # The window manager's placement settles: read once the log has been still for a second.
        wait_quiet(log, proc, quiet=1.0, timeout=SETTLE)
        # The picker beside a drop-down, as a user first sees them.
        subprocess.run([args.xtool, "shot", os.path.join(args.out, name + "-picker.png")], env=env,
                       capture_output=True, timeout=30)
        at = positions(read_log(log))
        ex, ey = at["edit"]
        xdo(display, "mousemove", str(ex), str(ey), "click", "1")
        time.sleep(0.4)
        before = until(lambda: x_focus(env), bool)

        xdo(display, "key", "F4")
        if not wait_for_line(log, lambda l: l == "calendar shown", SETTLE, proc):
            fail(name + ": F4 did not open the calendar:\n" + "\n".join(read_log(log)))
        time.sleep(0.4)
        after = x_focus(env)
        if not before or after != before:
            fail("%s: the X focus moved from %s to %s when the calendar opened" % (name, before, after))
        subprocess.run([args.xtool, "shot", os.path.join(args.out, name + "-calendar.png")], env=env,
                       capture_output=True, timeout=30)
        day = [l for l in read_log(log) if l.startswith("day ")][-1].split()
        xdo(display, "mousemove", day[1], day[2], "click", "1")
        if not wait_for_line(log, lambda l: l == "calendar hidden", SETTLE, proc):
            fail(name + ": a click on a day did not close the calendar:\n" + "\n".join(read_log(log)))
        until(lambda: last_value(log), lambda v: v == "value 2025-06-15 08:30")
        values = [l for l in read_log(log) if l.startswith("value ")]
        if not values or values[-1] != "value 2025-06-15 08:30":
            fail("%s: the day click gave %s" % (name, values[-1:] or "nothing"))

        for digit in "12072030":
            xdo(display, "type", digit)
            time.sleep(0.15)
        if not wait_for_line(log, lambda l: l == "focus time", SETTLE, proc):
            fail(name + ": the year did not hop into the time:\n" + "\n".join(read_log(log)))
        for digit in "0945":
            xdo(display, "type", digit)
            time.sleep(0.15)
        until(lambda: last_value(log), lambda v: v == "value 2030-07-12 09:45")
        values = [l for l in read_log(log) if l.startswith("value ")]
        if values[-1] != "value 2030-07-12 09:45":
            fail("%s: typing gave %s:\n%s" % (name, values[-1], "\n".join(read_log(log))))
        print("%s: passed" % name, flush=True)
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()


def russian_locale(args, env):
    """The environment for ru_RU.UTF-8: the system's when installed, else the locale built
    from the system's sources into the output folder (LOCPATH); None when neither works."""
    env = dict(env, LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
    r = subprocess.run(["locale", "-a"], capture_output=True, text=True, timeout=10)
    if any(n.lower().replace("-", "") == "ru_ru.utf8" for n in r.stdout.split()):
        return env
    if not shutil.which("localedef"):
        return None
    path = os.path.join(args.out, "locale")
    os.makedirs(path, exist_ok=True)
    r = subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", os.path.join(path, "ru_RU.UTF-8")],
                       capture_output=True, text=True, timeout=60)
    if not os.path.isdir(os.path.join(path, "ru_RU.UTF-8")):
        return None
    return dict(env, LOCPATH=path)


def run_locale_session(args, env, display):
    """Under LANG=ru_RU.UTF-8 the picker shows the date and the month calendar in the
    locale's form and names."""
    log = os.path.join(args.out, "locale.log")
    # A log left by an earlier run would answer "ready" before this program writes its own.
    if os.path.exists(log):
        os.remove(log)
    err = open(os.path.join(args.out, "locale.stderr"), "w")
    proc = subprocess.Popen([args.program, "--log", log, "--at", "60,60", "--locale"], env=env, stdout=err,
                            stderr=err)
    err.close()
    try:
        if not wait_for_line(log, lambda l: l == "ready", 60, proc):
            fail("locale: the form did not come up:\n" + "\n".join(read_log(log)))
        text = [l for l in read_log(log) if l.startswith("text ")]
        if text != ["text 07.06.2025"]:
            fail("locale: the picker shows %s, not the Russian 07.06.2025" % text)
        wait_quiet(log, proc, quiet=1.0, timeout=SETTLE)
        ex, ey = positions(read_log(log))["edit"]
        xdo(display, "mousemove", str(ex), str(ey), "click", "1")
        xdo(display, "key", "F4")
        if not wait_for_line(log, lambda l: l == "calendar shown", SETTLE, proc):
            fail("locale: F4 did not open the calendar")
        time.sleep(0.4)
        subprocess.run([args.xtool, "shot", os.path.join(args.out, "locale-calendar.png")], env=env,
                       capture_output=True, timeout=30)
        print("locale: passed", flush=True)
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()


def main():
    args = driver_args()
    if skip_without(args, "Xvfb", "xdotool"):
        return SKIP

    def session(d, name):
            run_session(args, d.env, d.display, name)
            if name == "bare":
                russian = russian_locale(args, d.env)
                if russian:
                    run_locale_session(args, russian, d.display)
                else:
                    print("locale: skipped (no ru_RU.UTF-8 locale and none can be built)", flush=True)

    each_manager(args, session)
    print("PASSED", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
