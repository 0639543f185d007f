#!/usr/bin/env python3
"""Draws the grid's search footer glyphs as 24-bit BMP files into resources/bitmaps: the
find-next and find-previous arrows, the close cross and the highlight marker, each with a
greyed twin for the disabled look (the close cross has hot and down looks instead).
Magenta (the top-left pixel of every glyph) is the transparent colour.

Run from the repository root: python3 scripts/make_search_glyphs.py
"""
import os
import struct

KEY = (255, 0, 255)
OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "bitmaps")


def write_bmp(name, pixels):
    h = len(pixels)
    w = len(pixels[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
        f.write(header + info + data)


def blank(w, h):
    return [[KEY for _ in range(w)] for _ in range(h)]


def arrow(down, body, edge):
    """A 16 x 16 arrow: a stem of 4 pixels and a head of 11 rows narrowing to a point."""
    p = blank(16, 16)
    for y in range(2, 8):
        for x in range(6, 10):
            p[y][x] = edge if x in (6, 9) or y == 2 else body
    for i in range(6):
        y = 8 + i
        for x in range(2 + i, 14 - i):
            p[y][x] = edge if x in (2 + i, 13 - i) or i == 0 else body
    if not down:
        p = [row for row in reversed(p)]
        p[0][0] = KEY
    return p


def cross(color, back):
    """A 12 x 12 cross two pixels thick, on a square of back unless back is None."""
    p = blank(12, 12)
    if back is not None:
        for y in range(12):
            for x in range(12):
                p[y][x] = back if (x, y) != (0, 0) else KEY
        for i in range(12):
            for (x, y) in ((i, 0), (i, 11), (0, i), (11, i)):
                p[y][x] = (120, 120, 120)
        p[0][0] = KEY
    for i in range(2, 10):
        for d in (0, 1):
            if i + d < 12:
                p[i][i + d] = color
                p[i][11 - i - d] = color
    return p


def marker(tip, body, light):
    """A 16 x 16 highlighter pen drawn diagonally over a yellow stroke."""
    p = blank(16, 16)
    for x in range(1, 15):
        for y in (13, 14):
            p[y][x] = light
    for i in range(8):
        for w in range(3):
            x, y = 5 + i + w, 10 - i + w - 1
            if 0 <= x < 16 and 0 <= y < 16:
                p[y][x] = body
    for (x, y) in ((3, 11), (4, 11), (4, 10), (3, 12)):
        p[y][x] = tip
    return p


def main():
    write_bmp("DEAARDOWN", arrow(True, (96, 160, 64), (40, 96, 24)))
    write_bmp("DEAARDOWND", arrow(True, (200, 200, 200), (150, 150, 150)))
    write_bmp("DEAARUP", arrow(False, (96, 160, 64), (40, 96, 24)))
    write_bmp("DEAARUPD", arrow(False, (200, 200, 200), (150, 150, 150)))
    write_bmp("DEACLOSE", cross((80, 80, 80), None))
    write_bmp("DEACLOSEH", cross((200, 32, 32), (255, 231, 162)))
    write_bmp("DEACLOSED", cross((140, 16, 16), (251, 186, 96)))
    write_bmp("DEAHI", marker((40, 40, 40), (64, 96, 200), (255, 240, 64)))
    write_bmp("DEAHID", marker((150, 150, 150), (190, 190, 190), (220, 220, 220)))


if __name__ == "__main__":
    main()
