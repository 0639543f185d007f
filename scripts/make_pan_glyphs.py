#!/usr/bin/env python3
"""Draws the grid's panning pictures: the nine pan cursors 8000 .. 8008 as 32 x 32
monochrome .cur files into resources/cursors (a round origin mark with arrows for the
directions it moves: all four when at rest, else the one it pans to, hot spot at the
centre), and the three origin markers "INTLI1" (both directions), "INTLI2" (horizontal)
and "INTLI3" (vertical) as 24-bit BMP files into resources/bitmaps, magenta being their
transparent colour.

Run from the repository root: python3 scripts/make_pan_glyphs.py
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(__file__), "..", "resources")
# (V, H) of each cursor id: V is -1 up, +1 down; H is -1 left, +1 right.
CURSORS = {8000: (0, 0), 8001: (1, 0), 8002: (0, -1), 8003: (0, 1), 8004: (-1, 0),
           8005: (-1, 1), 8006: (-1, -1), 8007: (1, 1), 8008: (1, -1)}


def circle(size, cx, cy, r_out, r_in):
    """Pixels of a ring: (x, y) -> 'edge' or 'fill'."""
    p = {}
    for y in range(size):
        for x in range(size):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= r_out * r_out:
                p[(x, y)] = "edge" if d > r_in * r_in else "fill"
    return p


def arrow(p, cx, cy, dx, dy, dist, head):
    """A solid triangle pointing along the axis (dx, dy), its tip dist pixels from the centre."""
    for t in range(head):
        for s in range(-t, t + 1):
            q = (cx + dx * (dist - t) + (s if dx == 0 else 0), cy + dy * (dist - t) + (s if dy == 0 else 0))
            if p.get(q) != "edge":
                p[q] = "edge" if abs(s) == t or t == head - 1 else "fill"


def diag_arrow(p, cx, cy, dx, dy, dist, head):
    """A right-angled head in the corner (dx, dy): the tip and two legs back from it."""
    tx, ty = cx + dx * dist, cy + dy * dist
    for i in range(head):
        for j in range(head - i):
            q = (tx - dx * i, ty - dy * j)
            edge = i == 0 or j == 0 or i + j == head - 1
            if p.get(q) != "edge":
                p[q] = "edge" if edge else "fill"


def pan_picture(size, v, h, both_axes=(True, True)):
    c = size // 2
    p = circle(size, c, c, 3, 1)
    dirs = []
    if (v, h) == (0, 0):
        if both_axes[0]:
            dirs += [(0, -1), (0, 1)]
        if both_axes[1]:
            dirs += [(-1, 0), (1, 0)]
    else:
        dirs = [(h, v)]
    for dx, dy in dirs:
        if dx == 0 or dy == 0:
            arrow(p, c, c, dx, dy, c - 2, 6)
        else:
            diag_arrow(p, c, c, dx, dy, c - 4, 8)
    return p


def write_cur(ident, v, h):
    size = 32
    p = pan_picture(size, v, h)
    xor = bytearray()
    andm = bytearray()
    # rows bottom-up, 1 bit per pixel, 4 bytes per row: edge black, fill white, rest clear
    for y in reversed(range(size)):
        xb, ab = 0, 0
        xrow, arow = bytearray(), bytearray()
        for x in range(size):
            k = p.get((x, y))
            white = 1 if k == "fill" else 0
            transparent = 0 if k else 1
            xb = (xb << 1) | white
            ab = (ab << 1) | transparent
            if x % 8 == 7:
                xrow.append(xb)
                arow.append(ab)
                xb, ab = 0, 0
        xor += xrow
        andm += arow
    header = struct.pack("<HHH", 0, 2, 1)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + bytes(xor) + bytes(andm)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, size // 2, size // 2, len(image), 22)
    with open(os.path.join(ROOT, "cursors", "%d.cur" % ident), "wb") as f:
        f.write(header + entry + image)


def write_bmp(name, axes):
    size = 24
    p = pan_picture(size, 0, 0, axes)
    key, edge, fill = (255, 0, 255), (0, 0, 0), (255, 255, 255)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            k = p.get((x, y))
            row.append(edge if k == "edge" else fill if k == "fill" else key)
        rows.append(row)
    rows[0][0] = key
    stride = (size * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(ROOT, "bitmaps", name + ".bmp"), "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    for ident, (v, h) in CURSORS.items():
        write_cur(ident, v, h)
    write_bmp("INTLI1", (True, True))
    write_bmp("INTLI2", (False, True))
    write_bmp("INTLI3", (True, False))
