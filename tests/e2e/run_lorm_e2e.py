#!/usr/bin/env python3
"""End-to-end test of the lorm program on a real display.

Starts its own Xvfb, starts the program in a fresh folder (first start: the two file boxes
are answered with Enter), asks its window for other sizes and sees it keep its fixed one,
adds three gases with Cyrillic names through the editor strip of the database page (Ctrl+N),
types their shares into the mixture grid, recalculates through the menu, closes the program
through "Выход", checks the saved database, starts the program again in the
same folder and finds the three gases in both grids on the screen.

Exit codes: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# The scripts import one another: Python writes no byte code beside them, into the checkout.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import select  # noqa: E402

from run_e2e import (SETTLE, SKIP, clipboard, drag_steps, fail, lsan_env, until, wait_geometry,  # noqa: E402
                     window_geometry)

SCREEN = (1400, 900)
# Cyrillic names, typed as a person with a Russian layout would: the letters are bound to
# spare keys before the program starts (e2e_xtool keys), so xdotool finds them in the
# keyboard map instead of remapping a key for every letter, which the X server does not
# always keep up with.
GASES = [("Метан", "CH4", "0.717", "2.22", "30.6", "10.3"),
         ("Азот", "N2", "1.251", "1.04", "24.3", "17"),
         ("Кислород", "O2", "1.429", "0.92", "24.7", "20.3")]
SHARES = ["50", "30,5", "19.5"]
OLD_A, OLD_B, DENSITY = "1.2", "0.8", "1.1"


def start_xvfb(out_dir):
    """Starts Xvfb with the screen the geometry is computed for, on a display it picks
    itself; returns (process, display)."""
    read_fd, write_fd = os.pipe()
    log = open(os.path.join(out_dir, "xvfb.log"), "w")
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
         "-noreset"], pass_fds=(write_fd,), stdout=log, stderr=log)
    os.close(write_fd)
    data = b""
    deadline = time.time() + 10
    while not data.endswith(b"\n") and time.time() < deadline and proc.poll() is None:
        ready, _, _ = select.select([read_fd], [], [], 0.2)
        if ready:
            chunk = os.read(read_fd, 64)
            if not chunk:
                break
            data += chunk
    os.close(read_fd)
    if not data.strip():
        proc.kill()
        fail("Xvfb did not start (see xvfb.log)")
    return proc, ":" + data.decode().strip()


def xdo(env, *args, check=True):
    # xdotool reads the text it types in the locale's character set: under LC_ALL=C (ASCII)
    # it cannot type the Cyrillic names, so it gets UTF-8 whatever the user's locale is.
    return subprocess.run(["xdotool"] + list(args), env=dict(env, LC_ALL="C.UTF-8"), check=check, timeout=20,
                          capture_output=True, text=True)


def windows(env, name):
    """The visible windows whose title holds name (compared here: xdotool's own pattern
    matching depends on the locale)."""
    r = xdo(env, "search", "--onlyvisible", "--name", ".", check=False)
    found = []
    for w in r.stdout.split():
        t = xdo(env, "getwindowname", w, check=False)
        if name in t.stdout:
            found.append(w)
    return found


def wait_window(env, name, proc, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = windows(env, name)
        if found:
            return found[0]
        if proc.poll() is not None:
            fail("the program ended (code %s) before the window %r came up" % (proc.returncode, name))
        time.sleep(0.1)
    fail("no window named %r came up" % name)


def wait_gone(env, name, timeout=SETTLE, window=None):
    """Waits until no window titled name is shown (or, given `window`, until that one is not)."""
    def shown():
        found = windows(env, name)
        return bool(found) if window is None else window in found

    if until(shown, lambda up: not up, timeout):
        fail("the window %r did not go" % name)


def type_text(env, text):
    """Types text one character at a time."""
    for ch in text:
        xdo(env, "type", "--delay", "30", ch)
        time.sleep(0.03)


def settle():
    time.sleep(0.35)


def click(env, at, name):
    x, y = at[name]
    xdo(env, "mousemove", str(x), str(y))
    xdo(env, "click", "1")
    settle()


def replace_text(env, at, name, text):
    """Clicks into an edit, erases what it shows and types text."""
    click(env, at, name)
    xdo(env, "key", "End")
    xdo(env, "key", "--repeat", "24", "--delay", "5", "BackSpace")
    type_text(env, text)
    settle()


def read_png(path):
    """Pixels of an 8-bit RGB or RGBA PNG as (width, height, rows of bytes, channels)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                fail("unexpected screenshot format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows, channels


def dark_pixels(shot, x0, y0, x1, y1):
    """Pixels darker than mid-grey in a screen rectangle (text drawn there)."""
    _, _, rows, ch = shot
    n = 0
    for y in range(y0, y1):
        row = rows[y]
        for x in range(x0, x1):
            r, g, b = row[x * ch], row[x * ch + 1], row[x * ch + 2]
            if r + g + b < 3 * 110:
                n += 1
    return n


def screenshot(args, env, name):
    path = os.path.join(args.out, name + ".png")
    r = subprocess.run([args.xtool, "shot", path], env=env, capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        fail("screenshot failed: " + r.stderr)
    return read_png(path)


def rows_with_text(shot, at, prefix):
    """Which of the first four rows of a grid's name column show text."""
    shown = []
    for row in range(1, 5):
        x, y = at[prefix + str(row)]
        shown.append(dark_pixels(shot, x - 60, y - 6, x + 60, y + 7) > 8)
    return shown


def shot_showing(args, env, name, at, prefix, want, timeout=SETTLE):
    """A screenshot once the grid's first four rows show text as wanted, or the last one taken
    when they do not within the timeout: a loaded machine paints a new window late."""
    deadline = time.time() + timeout
    while True:
        shot = screenshot(args, env, name)
        if rows_with_text(shot, at, prefix) == want or time.time() > deadline:
            return shot
        time.sleep(0.5)


def screen_region(shot, x0, y0, x1, y1):
    """The bytes of a screen rectangle, to tell whether the screen changed there."""
    _, _, rows, ch = shot
    return [rows[y][x0 * ch:x1 * ch] for y in range(y0, y1)]


def open_menu(args, env, at, menu, item):
    """Clicks the menu `menu` and waits, up to SETTLE seconds, until the screen around its
    item `item` has changed: the pop-up is a window of its own, and a click given before the
    program has shown it would land on the window beneath."""
    x, y = at[item]
    before = screen_region(screenshot(args, env, "menu-before"), x - 20, y - 4, x + 20, y + 5)
    click(env, at, menu)
    until(lambda: screen_region(screenshot(args, env, "menu-before"), x - 20, y - 4, x + 20, y + 5),
          lambda now: now != before)
    os.remove(os.path.join(args.out, "menu-before.png"))


def drag_caption(env, origin, by):
    """Presses on the caption (its middle, 10 pixels down), moves by `by` in steps and lets go."""
    xdo(env, *drag_steps(origin[0] + 300, origin[1] + 10, by))
    settle()


def start(args, env, folder, name):
    err = open(os.path.join(args.out, name + ".stderr"), "w")
    proc = subprocess.Popen([args.program], cwd=folder, env=env, stdout=err, stderr=err)
    err.close()
    return proc


def expect_exit(args, proc, name):
    try:
        rc = proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail(name + ": the program did not end after \"Выход\"")
    if rc != 0:
        with open(os.path.join(args.out, name + ".stderr")) as f:
            fail("%s: the program ended with exit code %d:\n%s" % (name, rc, f.read()[-6000:]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--geometry", required=True)
    ap.add_argument("--xtool", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    args.program = os.path.abspath(args.program)
    missing = [t for t in ("Xvfb", "xdotool", "xwininfo") if not shutil.which(t)]
    if missing:
        print("SKIPPED: the end-to-end test needs " + " and ".join(missing), flush=True)
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    env = lsan_env(dict(os.environ), args.out)
    env.pop("SDL_VIDEODRIVER", None)
    # The program would ask the desktop's file chooser on the session bus it inherits.
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)

    # The geometry helper also gives the coefficients the program's own recalculation
    # computes for the inputs typed below.
    # (each gas added goes in front of those listed, so the mixture rows hold them reversed)
    inputs = [OLD_A, OLD_B, DENSITY] + SHARES + [v for gas in reversed(GASES) for v in gas[2:]]
    g = subprocess.run([args.geometry, str(SCREEN[0]), str(SCREEN[1])] + inputs, env=env, capture_output=True,
                       text=True, timeout=120)
    if g.returncode != 0:
        fail("the geometry helper failed:\n" + g.stderr[-4000:])
    at = {}
    expect = {}
    decimal = "."
    for line in g.stdout.splitlines():
        w = line.split()
        if w[0] == "decimal":
            decimal = chr(int(w[1]))
        elif w[0].startswith("expect"):
            expect[w[0][len("expect"):]] = float(w[1])
        else:
            at[w[0]] = tuple(int(v) for v in w[1:])
    if set(expect) != {"A", "B"}:
        fail("the geometry helper gave no expected coefficients:\n" + g.stdout[-2000:])

    folder = tempfile.mkdtemp(prefix="lorm_e2e_")
    xvfb = None
    procs = []
    try:
        xvfb, display = start_xvfb(args.out)
        env["DISPLAY"] = display
        r = subprocess.run([args.xtool, "keys", "".join(g[0] for g in GASES)], env=env,
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            fail("cannot bind the Cyrillic letters to keys: " + r.stderr)
        # First start in an empty folder: the two boxes of the missing database.
        proc = start(args, env, folder, "first")
        procs.append(proc)
        for n in range(2):
            box = wait_window(env, "Чтение файла", proc)
            # Before the main window is shown, a box stands in the middle of the screen.

            def box_geometry():
                geo = dict(l.split("=") for l in xdo(env, "getwindowgeometry", "--shell", box).stdout.split())
                return tuple(int(geo[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

            def centred(g):
                return (abs(g[0] - (SCREEN[0] - g[2]) // 2) <= 1 and
                        abs(g[1] - (SCREEN[1] - g[3]) // 2) <= 1)

            x, y, w, h = until(box_geometry, centred)
            screenshot(args, env, "first-start-box%d" % (n + 1))
            if abs(x - (SCREEN[0] - w) // 2) > 1 or abs(y - (SCREEN[1] - h) // 2) > 1:
                fail("the first start's box %d is at (%d, %d) %dx%d, not in the middle of the %dx%d screen" %
                     (n + 1, x, y, w, h, SCREEN[0], SCREEN[1]))
            xdo(env, "windowactivate", "--sync", box, check=False)
            xdo(env, "key", "Return")
            # The next box is looked for once this one has gone.
            wait_gone(env, "Чтение файла", window=box)
        wait_gone(env, "Чтение файла")
        main_window = wait_window(env, "Программа пересчета коэффициентов ЛОРМ", proc)
        settle()

        # The main window's form fixes its size: sizes asked of the window from outside, narrower,
        # lower, wider and taller, give way to it again.
        placed = window_geometry(env, main_window)
        for size in ((1, 1), (300, placed[3]), (placed[2], 200), (placed[2] + 300, placed[3] + 200)):
            xdo(env, "windowsize", main_window, str(size[0]), str(size[1]))
            now = until(lambda: window_geometry(env, main_window), lambda g: g == placed)
            if now != placed:
                fail("the main window asked for %dx%d is at %s, not at its fixed %s" % (size + (now, placed)))
        settle()

        # Three gases through the editor strip.
        click(env, at, "tab2")
        for gas in GASES:
            for field, value in zip(("edit1", "edit2", "spin1", "spin2", "spin3", "spin4"), gas):
                # The spin edits take the decimal separator of the program's locale only.
                replace_text(env, at, field, value.replace(".", decimal) if field.startswith("spin") else value)
            xdo(env, "key", "ctrl+n")
            settle()
        shot = shot_showing(args, env, "database", at, "basename", [True, True, True, False])
        if rows_with_text(shot, at, "basename") != [True, True, True, False]:
            fail("the database grid does not show three gases after adding them")

        # Shares and the recalculation.
        click(env, at, "tab1")
        for row, share in enumerate(SHARES, start=1):
            click(env, at, "share" + str(row))
            type_text(env, share)
            xdo(env, "key", "Tab")
            settle()
        replace_text(env, at, "spinOldA", OLD_A.replace(".", decimal))
        replace_text(env, at, "spinOldB", OLD_B.replace(".", decimal))
        replace_text(env, at, "spinDensity", DENSITY.replace(".", decimal))
        before = screenshot(args, env, "before-recalculation")
        open_menu(args, env, at, "menuCoef", "itemRecalc")
        screenshot(args, env, "menu-open")  # the device items shown disabled
        click(env, at, "itemRecalc")
        x, y, w, h = at["newA"]

        # The new A painted, or an error box up: whichever the program shows first.
        def recalculated():
            if windows(env, "Пересчет коэффициентов"):
                return None
            return screenshot(args, env, "recalculation")

        after = until(recalculated, lambda shot: shot is None or dark_pixels(before, x, y, x + w - 18, y + h) !=
                      dark_pixels(shot, x, y, x + w - 18, y + h))
        if after is None or windows(env, "Пересчет коэффициентов"):
            fail("the recalculation reported an error (a message box is up)")
        if dark_pixels(before, x, y, x + w - 18, y + h) == dark_pixels(after, x, y, x + w - 18, y + h):
            fail("the new coefficient A did not change after the recalculation")
        # The new A and B read back through the clipboard (another program, xclip, reads it)
        # are the values the recalculation computes in process.
        if shutil.which("xclip"):
            for name in ("A", "B"):
                click(env, at, "spinNew" + name)
                # Ctrl+Insert copies (Ctrl+C is the window's short-cut for editing a gas).
                xdo(env, "key", "Home", "shift+End", "ctrl+Insert")

                def number(text):
                    try:
                        return float(text.strip().replace(",", "."))
                    except ValueError:
                        return None

                # Read again until the clipboard holds a number near the one computed (the
                # copy of A stays there until B's comes).
                copied = until(lambda: clipboard(env).decode("utf-8", "replace"),
                               lambda t: number(t) is not None and abs(number(t) - expect[name]) <= 1e-5)
                shown = copied.strip().replace(",", ".")
                value = number(copied)
                if value is None:
                    screenshot(args, env, "read-back-" + name)
                    fail("the new coefficient %s read back as %r" % (name, copied))
                if abs(value - expect[name]) > 1e-5:
                    fail("the new coefficient %s is %s, the recalculation gives %.9g" % (name, shown, expect[name]))

        # "Выход" closes and saves; the file menu shows its short-cuts ("Ctrl+S") on the way.
        open_menu(args, env, at, "menuFile", "itemExit")
        screenshot(args, env, "menu-file")
        click(env, at, "itemExit")
        expect_exit(args, proc, "first")
        with open(os.path.join(folder, "converting.cnv"), "rb") as f:
            data = f.read()
        if len(data) != 4 + 3 * 56 or struct.unpack("<i", data[:4])[0] != 3:
            fail("converting.cnv does not hold three records (%d bytes)" % len(data))
        names = sorted(data[4 + 56 * i:4 + 56 * i + 30].split(b"\0")[0].decode("cp1251") for i in range(3))
        if names != sorted(n for n, *_ in GASES):
            fail("converting.cnv holds %r" % names)

        # The second start shows the three gases in both grids, without any box.
        proc = start(args, env, folder, "second")
        procs.append(proc)
        wait_window(env, "Программа пересчета коэффициентов ЛОРМ", proc)
        time.sleep(1.0)
        if windows(env, "Чтение файла"):
            fail("the second start showed a file box")
        three = [True, True, True, False]
        shot = shot_showing(args, env, "second-start-mixture", at, "mixname", three)
        mixture_shot = shot
        if rows_with_text(shot, at, "mixname") != three:
            fail("the mixture grid does not show the three gases after the restart")
        click(env, at, "tab2")
        shot = shot_showing(args, env, "second-start-database", at, "basename", three)
        if rows_with_text(shot, at, "basename") != three:
            fail("the database grid does not show the three gases after the restart")
        # No window manager runs: dragging the caption moves the window by the program's own
        # moving loop; dragged back, the controls are where the geometry says again.
        main_window = wait_window(env, "Программа пересчета коэффициентов ЛОРМ", proc)
        start_at = window_geometry(env, main_window)
        drag_caption(env, start_at, (40, 25))
        want = (start_at[0] + 40, start_at[1] + 25) + start_at[2:]
        moved = wait_geometry(env, main_window, want)
        if moved != want:
            fail("dragging the caption by (40, 25) moved the main window from %s to %s" % (start_at, moved))
        drag_caption(env, moved, (-40, -25))
        if wait_geometry(env, main_window, start_at) != start_at:
            fail("dragging the caption back did not return the main window to %s" % (start_at,))
        open_menu(args, env, at, "menuFile", "itemExit")
        click(env, at, "itemExit")
        expect_exit(args, proc, "second")

        # A Hebrew desktop (a right-to-left locale): the window, whose form reads left to
        # right, shows whole and where it did, with the same controls as on any desktop.
        he_env = dict(env)
        for var in ("LC_ALL", "LC_MESSAGES"):
            he_env.pop(var, None)
        he_env["LANG"] = "he_IL.UTF-8"
        proc = start(args, he_env, folder, "hebrew")
        procs.append(proc)
        hebrew_window = wait_window(env, "Программа пересчета коэффициентов ЛОРМ", proc)
        hebrew_at = wait_geometry(env, hebrew_window, start_at)
        if hebrew_at != start_at:
            fail("under LANG=he_IL.UTF-8 the main window stands at %s, not %s" % (hebrew_at, start_at))
        # The window stands before its first paint: the screen is read again, for up to
        # SETTLE seconds, until the grid shows its rows and the window looks as it did.
        x0, y0, w, h = start_at

        def differing_rows(shot):
            return sum(1 for y in range(y0, y0 + h)
                       if shot[2][y][x0 * shot[3]:(x0 + w) * shot[3]] !=
                       mixture_shot[2][y][x0 * mixture_shot[3]:(x0 + w) * mixture_shot[3]])

        shot = until(lambda: screenshot(args, env, "hebrew-start"),
                     lambda shot: rows_with_text(shot, at, "mixname") == [True, True, True, False] and
                     differing_rows(shot) <= h // 20)
        if rows_with_text(shot, at, "mixname") != [True, True, True, False]:
            fail("under LANG=he_IL.UTF-8 the mixture grid does not show the three gases")
        differing = differing_rows(shot)
        if differing > h // 20:
            fail("under LANG=he_IL.UTF-8 %d of the window's %d rows differ from the first look" % (differing, h))
        open_menu(args, env, at, "menuFile", "itemExit")
        click(env, at, "itemExit")
        expect_exit(args, proc, "hebrew")
    finally:
        for p in procs:
            if p.poll() is None:
                p.kill()
                p.wait()
        # Ended by a signal it can handle: a killed Xvfb leaves its socket in /tmp/.X11-unix.
        if xvfb is not None and xvfb.poll() is None:
            xvfb.terminate()
            try:
                xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                xvfb.kill()
                xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)
    print("e2e.lorm: passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
