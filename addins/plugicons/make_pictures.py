#!/usr/bin/env python3
"""Writes the button pictures of PlugIcons42 and its icon: a small label
(white card, dark border, three lines of "text" and a red mark) on light
grey, the colour the loader replaces by the menu colour.
Usage: make_pictures.py OUTDIR"""
import os
import struct
import sys

# The 16-colour table of the pictures (red, green, blue); index 7 is the
# light grey background.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
GREY, BLACK, DARK, RED, WHITE, BLUE = 7, 0, 8, 9, 15, 4


def label(size):
    """The picture as rows of palette indexes, top row first."""
    px = [[GREY] * size for _ in range(size)]
    s = size / 16.0
    x0, y0, x1, y1 = int(1 * s), int(3 * s), int(15 * s) - 1, int(13 * s) - 1
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = y in (y0, y1) or x in (x0, x1)
            px[y][x] = DARK if edge else WHITE
    for i, line in enumerate((5, 7, 9)):
        y = int(line * s)
        for x in range(int(3 * s), int((11 - 2 * (i == 2)) * s)):
            px[y][x] = BLUE if i == 0 else BLACK
    for y in range(int(5 * s), int(8 * s)):
        for x in range(int(11 * s), int(13 * s)):
            px[y][x] = RED
    return px


def bmp4(px):
    """A bottom-up 4-bit device-independent bitmap file."""
    h, w = len(px), len(px[0])
    stride = ((w * 4 + 31) // 32) * 4
    rows = b""
    for row in reversed(px):
        data = bytearray(stride)
        for x, c in enumerate(row):
            data[x // 2] |= c << (4 if x % 2 == 0 else 0)
        rows += bytes(data)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    off = 14 + len(info) + len(table)
    return struct.pack("<2sIHHI", b"BM", off + len(rows), 0, 0, off) + info + table + rows


def ico(sizes):
    """An icon file of 4-bit images with empty masks (every pixel shown)."""
    images = []
    for size in sizes:
        dib = bmp4(label(size))[14:]
        # An icon's image header counts the colour rows and the mask rows.
        dib = dib[:8] + struct.pack("<i", size * 2) + dib[12:]
        dib += bytes(((size + 31) // 32) * 4 * size)
        images.append((size, dib))
    head = struct.pack("<HHH", 0, 1, len(images))
    off = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, dib in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(dib), off + len(blobs))
        blobs += dib
    return head + entries + blobs


out = sys.argv[1]
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "button16.bmp"), "wb") as f:
    f.write(bmp4(label(16)))
with open(os.path.join(out, "button32.bmp"), "wb") as f:
    f.write(bmp4(label(32)))
with open(os.path.join(out, "plugicons.ico"), "wb") as f:
    f.write(ico([16, 32, 48]))
