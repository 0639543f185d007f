#!/usr/bin/env python3
"""Writes a small Access (Jet 4) database: the catalog table MSysObjects and one user
table "Items" with a text column "Name" and a long integer column "Qty".

No Debian package writes Access files, so the tests build this one from the page layout
described in the notes shipped with libmdb3 (/usr/share/doc/libmdb3/HACKING.md.gz) and
check it with mdb-tables and mdb-export before the grid reads it.

usage: make_jet4_fixture.py OUT.mdb [name=qty ...]

Rows that do not fit on one data page go on to further pages of the table.
"""
import struct
import sys

PAGE = 4096
T_INT, T_LONG, T_TEXT, T_OLE = 0x03, 0x04, 0x0A, 0x0B
VARIABLE = (T_TEXT, T_OLE)


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out, i, j = bytearray(), 0, 0
    for b in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def header_page():
    p = bytearray(PAGE)
    p[0:4] = b"\x00\x01\x00\x00"
    p[4:20] = b"Standard Jet DB\x00"
    struct.pack_into("<I", p, 0x14, 1)  # Jet 4
    plain = bytearray(128)
    # Offsets below are those of the page; the block starts at 0x18.
    struct.pack_into("<H", plain, 0x3C - 0x18, 1252)  # code page
    struct.pack_into("<I", plain, 0x6E - 0x18, 0x409)  # sort order
    p[0x18:0x18 + 128] = rc4(struct.pack("<I", 0x6B39DAC7), plain)
    return bytes(p)


def data_page(tdef_page, rows):
    """A data page (type 1) holding the rows, stored from the page's end."""
    p = bytearray(PAGE)
    p[0], p[1] = 0x01, 0x01
    struct.pack_into("<IIH", p, 4, tdef_page, 0, len(rows))
    end = PAGE
    for i, row in enumerate(rows):
        start = end - len(row)
        p[start:end] = row
        struct.pack_into("<H", p, 14 + 2 * i, start)
        end = start
    free = end - (14 + 2 * len(rows))
    struct.pack_into("<H", p, 2, free)
    return bytes(p)


def usage_map(*pages):
    """A type 0 usage map row: the pages owned by a table, from page 0 on."""
    bits = bytearray(64 - 5)
    for pg in pages:
        bits[pg // 8] |= 1 << (pg % 8)
    return b"\x00" + struct.pack("<I", 0) + bytes(bits)


def tdef_page(columns, num_rows, map_ptr, system):
    """columns: (name, type, size) in column order; text columns are variable."""
    p = bytearray(PAGE)
    p[0], p[1] = 0x02, 0x01
    var = [c for c in columns if c[1] in VARIABLE]
    hdr = bytearray(63)
    struct.pack_into("<I", hdr, 16, num_rows)
    hdr[40] = 0x53 if system else 0x4E
    struct.pack_into("<HHHII", hdr, 41, len(columns), len(var), len(columns), 0, 0)
    struct.pack_into("<II", hdr, 55, map_ptr, map_ptr)
    body = bytearray(hdr)
    f_off = 0
    var_no = 0
    for num, (name, typ, size) in enumerate(columns):
        e = bytearray(25)
        e[0] = typ
        struct.pack_into("<H", e, 5, num)
        struct.pack_into("<H", e, 9, num)
        if typ in VARIABLE:
            struct.pack_into("<H", e, 7, var_no)
            struct.pack_into("<H", e, 11, 0x409)
            e[15] = 0x02
            var_no += 1
        else:
            e[15] = 0x03
            struct.pack_into("<H", e, 21, f_off)
            f_off += size
        struct.pack_into("<H", e, 23, size)
        body += e
    for name, _, _ in columns:
        n = name.encode("utf-16-le")
        body += struct.pack("<H", len(n)) + n
    body += b"\xff\xff"
    struct.pack_into("<I", body, 8, len(body))
    p[:len(body)] = body
    p[0], p[1] = 0x02, 0x01
    struct.pack_into("<H", p, 2, PAGE - len(body) - 8)
    return bytes(p)


def row(columns, values):
    """A Jet 4 row: column count, fixed values, variable values, then the offsets
    (end of data, variable offsets in reverse), their count and the null mask."""
    fixed = b""
    var_data = []
    mask = 0
    for num, ((name, typ, size), v) in enumerate(zip(columns, values)):
        if v is None:
            if typ not in VARIABLE:
                fixed += b"\x00" * size
            else:
                var_data.append(b"")
            continue
        mask |= 1 << num
        if typ == T_LONG:
            fixed += struct.pack("<i", v)
        elif typ == T_INT:
            fixed += struct.pack("<h", v)
        else:
            var_data.append(v.encode("utf-16-le"))
    r = struct.pack("<H", len(columns)) + fixed
    offsets = []
    for d in var_data:
        offsets.append(len(r))
        r += d
    eod = len(r)
    tail = struct.pack("<H", eod)
    for off in reversed(offsets):
        tail += struct.pack("<H", off)
    tail += struct.pack("<H", len(var_data))
    tail += bytes([(mask >> (8 * i)) & 0xFF for i in range((len(columns) + 7) // 8)])
    return r + tail


def main():
    out = sys.argv[1]
    items = [("Манометр", 3), ("valve & seal", 12), ("", -7), ("gauge", None)]
    if len(sys.argv) > 2:
        items = [(a.split("=")[0], int(a.split("=")[1])) for a in sys.argv[2:]]
    msys_cols = [("Id", T_LONG, 4), ("Type", T_INT, 2), ("Flags", T_LONG, 4), ("Name", T_TEXT, 510), ("LvProp", T_OLE, 0)]
    item_cols = [("Name", T_TEXT, 510), ("Qty", T_LONG, 4)]
    # The rows of "Items" on as many data pages as they take, each filled in turn.
    item_pages = [[]]
    used = 14
    for v in items:
        r = row(item_cols, list(v))
        if item_pages[-1] and used + 2 + len(r) > PAGE:
            item_pages.append([])
            used = 14
        item_pages[-1].append(r)
        used += 2 + len(r)
    # Pages: 0 header, 1 spare, 2 catalog definition, 3 catalog rows, 4 usage maps,
    # 5 "Items" definition, 6 on its rows.
    first = 6
    pages = [header_page(), bytes(PAGE),
             tdef_page(msys_cols, 1, (4 << 8) | 0, True),
             data_page(2, [row(msys_cols, [5, 1, 0, "Items", None])]),
             data_page(0, [usage_map(3), usage_map(*range(first, first + len(item_pages)))]),
             tdef_page(item_cols, len(items), (4 << 8) | 1, False)]
    pages += [data_page(5, rows) for rows in item_pages]
    with open(out, "wb") as f:
        f.write(b"".join(pages))


if __name__ == "__main__":
    main()
