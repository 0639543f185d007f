#!/usr/bin/env python3
"""Draws the pictures of the data-aware tool bar button (13 x 13, 16 colours: black shapes
with dark grey edge pixels on white; the disabled form has the same shapes in silver) and
the two-state glyphs of the customizer's tool buttons (16 x 16 each, normal and disabled
side by side, olive as the transparent colour) into resources/bitmaps as 4-bit BMP files.

Run from the repository root: python3 scripts/make_toolbar_glyphs.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "bitmaps")

# The 16 colours of the system palette, in its order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE, NAVY, GREY, SILVER, RED, BLUE, WHITE, TEAL, GREEN = 0, 3, 4, 7, 8, 9, 12, 15, 6, 2


def write_bmp4(name, pixels):
    h = len(pixels)
    w = len(pixels[0])
    stride = ((w + 1) // 2 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for x in range(0, w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < w else 0
            line.append((hi << 4) | lo)
        line += b"\0" * (stride - len(line))
        data += line
    pal = bytearray()
    for (r, g, b) in PALETTE:
        pal += bytes((b, g, r, 0))
    off = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
        f.write(header + info + pal + data)


def canvas(w, h, c):
    return [[c] * w for _ in range(h)]


# ---- the data-aware button's pictures -------------------------------------------------------
# Each shape: a list of (x, y, colour) with colour "B" (black, silver when disabled) or
# "G" (dark grey edge, kept in both forms).
def tri_left(x0, cy, size):
    pts = []
    for i in range(size):  # column i from the tip
        for dy in range(-i, i + 1):
            edge = abs(dy) == i and i > 0
            pts.append((x0 + i, cy + dy, "G" if edge else "B"))
    return pts


def tri_right(x0, cy, size):
    return [(2 * x0 + size - 1 - x, y, c) for (x, y, c) in tri_left(x0, cy, size)]


def tri_up(cx, y0, size):
    return [(cx + (y - 6), y0 + (x - x0_), c) for (x, y, c) in [] for x0_ in ()] or [
        (cx + dx, y0 + i, "G" if (abs(dx) == i and i > 0) else "B") for i in range(size) for dx in range(-i, i + 1)
    ]


def bar(x, y0, y1, w=2):
    return [(x + k, y, "B") for k in range(w) for y in range(y0, y1 + 1)]


def rect(x0, y0, x1, y1):
    return [(x, y, "B") for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)]


def check():
    pts = []
    for i, (x, y) in enumerate([(2, 6), (3, 7), (4, 8), (5, 9), (6, 8), (7, 7), (8, 6), (9, 5), (10, 4)]):
        pts += [(x, y, "B"), (x, y + 1, "B"), (x, y - 1, "G")]
    return pts


def cross():
    pts = []
    for i in range(3, 10):
        for (x, y) in [(i, i), (12 - i, i)]:
            pts += [(x, y, "B"), (x + 1, y, "G" if i in (3, 9) else "B")]
    return pts


def refresh():
    # A ring with a gap at the top right and an arrow head at the gap.
    import math
    pts = []
    for y in range(13):
        for x in range(13):
            d = math.hypot(x - 6, y - 6.5)
            ang = math.degrees(math.atan2(6.5 - y, x - 6)) % 360
            if 3.0 <= d <= 5.0 and not (20 <= ang <= 80):
                pts.append((x, y, "G" if d > 4.6 or d < 3.3 else "B"))
    pts += [(x, y, "B") for (x, y) in [(8, 1), (9, 1), (10, 1), (11, 1), (11, 2), (11, 3), (11, 4), (10, 2), (9, 2), (10, 3)]]
    return pts


SHAPES = {
    "FIRST": bar(2, 3, 9) + tri_left(5, 6, 4),
    "PRIOR": tri_left(4, 6, 4),
    "NEXT": tri_right(5, 6, 4),
    "LAST": tri_right(4, 6, 4) + bar(9, 3, 9),
    "INSERT": rect(5, 2, 7, 10) + rect(2, 5, 10, 7),
    "DELETE": rect(2, 5, 10, 7),
    "EDIT": tri_up(6, 3, 5),
    "POST": check(),
    "CANCEL": cross(),
    "REFRESH": refresh(),
}


def db_pictures():
    for name, pts in SHAPES.items():
        for disabled in (False, True):
            px = canvas(13, 13, WHITE)
            for (x, y, c) in pts:
                if 0 <= x < 13 and 0 <= y < 13:
                    px[y][x] = GREY if c == "G" else (SILVER if disabled else BLACK)
            write_bmp4("DBBTN" + name + ("D" if disabled else ""), px)


# ---- the customizer's tool glyphs -----------------------------------------------------------
def arrow_up(px, c, y0):
    for i in range(5):
        for dx in range(-i, i + 1):
            px[y0 + i][8 + dx - 1] = c
    for y in range(y0 + 5, y0 + 9):
        for x in range(6, 9):
            px[y][x] = c


def flip(px):
    return list(reversed(px))


def tool(name, draw):
    normal = canvas(16, 16, OLIVE)
    draw(normal, False)
    disabled = canvas(16, 16, OLIVE)
    draw(disabled, True)
    both = [normal[y] + disabled[y] for y in range(16)]
    write_bmp4("CUSTOMIZER" + name, both)


def col(d, c):
    return GREY if d else c


def g_top(px, d):
    for x in range(2, 14):
        px[2][x] = px[3][x] = col(d, NAVY)
    arrow_up(px, col(d, NAVY), 5)


def g_up(px, d):
    arrow_up(px, col(d, NAVY), 3)


def g_down(px, d):
    tmp = canvas(16, 16, OLIVE)
    arrow_up(tmp, col(d, NAVY), 3)
    for y, row in enumerate(flip(tmp)):
        px[y][:] = row


def g_bottom(px, d):
    tmp = canvas(16, 16, OLIVE)
    g_top(tmp, d)
    for y, row in enumerate(flip(tmp)):
        px[y][:] = row


def g_add(px, d):
    for y in range(3, 13):
        for x in range(7, 9):
            px[y][x] = px[x][y] = col(d, GREEN)


def g_glow(px, d):
    for y in range(2, 14):
        for x in range(2, 14):
            r2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if r2 <= 30:
                px[y][x] = col(d, TEAL) if r2 > 16 else (WHITE if r2 < 5 and not d else col(d, BLUE))


def g_sep(px, d):
    for y in range(2, 14):
        px[y][7] = col(d, GREY if d else BLACK)
        px[y][8] = WHITE if not d else SILVER
    for y in range(5, 11):
        for x in (2, 3, 12, 13):
            px[y][x] = col(d, NAVY)


def g_delete(px, d):
    for i in range(3, 13):
        for k in (0, 1):
            px[i][i - 1 + k] = col(d, RED)
            px[i][16 - i - k] = col(d, RED)


def g_clear(px, d):
    for y in range(3, 13):
        for x in range(3, 13):
            if y in (3, 12) or x in (3, 12):
                px[y][x] = col(d, BLACK)
    for i in range(5, 11):
        px[i][i] = px[i][15 - i] = col(d, RED)


def g_edit(px, d):
    for i in range(9):
        x, y = 4 + i, 12 - i
        px[y][x] = col(d, NAVY)
        px[y][x - 1] = col(d, BLUE)
        px[y - 1][x] = col(d, BLUE)
    px[13][2] = px[13][3] = px[12][2] = col(d, BLACK)


TOOLS = {
    "TOP": g_top, "UP": g_up, "DOWN": g_down, "BOTTOM": g_bottom, "ADD": g_add, "ADDGLOW": g_glow,
    "SEPARATOR": g_sep, "DELETE": g_delete, "CLEAR": g_clear, "EDIT": g_edit,
}

if __name__ == "__main__":
    db_pictures()
    for name, fn in TOOLS.items():
        tool(name, fn)
