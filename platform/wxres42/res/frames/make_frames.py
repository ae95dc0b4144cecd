#!/usr/bin/python3
"""Draws the frame tile atlases: monochrome bitmaps of square tiles, ten per
row. Each tile is a 3 x 3 grid of parts: four corners and four edges (the
centre is unused). Ink is black (0 bits). The high-resolution atlas of a
category is the low-resolution one drawn at twice the size.

Run from this folder: /usr/bin/python3 make_frames.py
"""
import math

from PIL import Image

# Edge profiles: ink at (along, depth) inside a part of side p; depth 0 is
# the outer side of the frame.
def e_line(a, b):
    return lambda x, y, p: a * p <= y < b * p

def e_union(*fs):
    return lambda x, y, p: any(f(x, y, p) for f in fs)

def e_dash(x, y, p):
    return 0.375 * p <= y < 0.625 * p and x < p / 2

def e_dots(x, y, p):
    return (x + 0.5 - p / 2) ** 2 + (y + 0.5 - p / 2) ** 2 <= (p / 4) ** 2

def e_zigzag(x, y, p):
    t = abs((x % p) - p / 2) / (p / 2)  # 1 .. 0 .. 1
    c = p * 0.25 + t * p * 0.5
    return abs(y + 0.5 - c) <= p / 8 + 0.5

def e_wave(x, y, p):
    c = p / 2 + p / 4 * math.sin(2 * math.pi * (x + 0.5) / p)
    return abs(y + 0.5 - c) <= p / 8 + 0.25

def e_rope(x, y, p):
    return 0.125 * p <= y < 0.875 * p and ((x + y) % (p // 2)) < p // 4

def e_beads(x, y, p):
    return e_line(0.4375, 0.5625)(x, y, p) or (p / 4 <= x < 3 * p / 4 and p / 4 <= y < 3 * p / 4)

EDGES = [
    e_line(0.375, 0.625),                       # 0 single line
    e_union(e_line(0.125, 0.375), e_line(0.625, 0.875)),  # 1 double line
    e_line(0.125, 0.875),                       # 2 thick line
    e_dash,                                     # 3 dashes
    e_dots,                                     # 4 dots
    e_zigzag,                                   # 5 zigzag
    e_wave,                                     # 6 wave
    e_rope,                                     # 7 rope
    e_beads,                                    # 8 beads on a line
    e_union(e_line(0.0, 0.25), e_line(0.5, 0.625)),  # 9 thick and thin
]

# Corner ornaments at (x, y) from the outer left and top sides; None joins
# the edge profile with a mitre.
def c_square(x, y, p):
    return p / 8 <= x < 7 * p / 8 and p / 8 <= y < 7 * p / 8

def c_disc(x, y, p):
    return (x + 0.5 - p / 2) ** 2 + (y + 0.5 - p / 2) ** 2 <= (3 * p / 8) ** 2

def c_diamond(x, y, p):
    return abs(x + 0.5 - p / 2) + abs(y + 0.5 - p / 2) <= 3 * p / 8

def c_cross(x, y, p):
    return (3 * p / 8 <= x < 5 * p / 8 and p / 8 <= y < 7 * p / 8) or (3 * p / 8 <= y < 5 * p / 8 and p / 8 <= x < 7 * p / 8)

def c_ring(x, y, p):
    r = math.hypot(x + 0.5 - p / 2, y + 0.5 - p / 2)
    return 3 * p / 16 <= r <= 3 * p / 8 + 0.25

CORNERS = [None, c_square, c_disc, c_diamond, c_cross, c_ring]


def draw_tile(img, x0, y0, p, edge, corner):
    s = 3 * p

    def put(x, y):
        img.putpixel((x0 + x, y0 + y), 0)

    for y in range(p):
        for x in range(p):
            # Top-left corner.
            if corner is None:
                ink = edge(x, y, p) if y <= x else edge(y, x, p)
            else:
                ink = corner(x, y, p)
            if ink:
                put(x, y)
                put(s - 1 - x, y)
                put(x, s - 1 - y)
                put(s - 1 - x, s - 1 - y)
            # Edges: along x, depth y from the outer side.
            if edge(x, y, p):
                put(p + x, y)                 # top
                put(p + x, s - 1 - y)         # bottom
                put(y, p + x)                 # left
                put(s - 1 - y, p + x)         # right


def atlas(path, p, styles, scale):
    rows = (len(styles) + 9) // 10
    img = Image.new("1", (10 * 3 * p, rows * 3 * p), 1)
    for n, (e, c) in enumerate(styles):
        draw_tile(img, (n % 10) * 3 * p, (n // 10) * 3 * p, p, EDGES[e], CORNERS[c])
    if scale != 1:
        img = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
    img.save(path)


def combos(count, first):
    out = []
    k = first
    while len(out) < count:
        out.append((k % len(EDGES), (k // len(EDGES) + k) % len(CORNERS)))
        k += 1
    return out


# Category 0: 20 styles of 24-pixel tiles; 1: 10 styles of 48 pixels; 3: 12
# styles of 24 pixels (at 180 dpi; the high-resolution atlases are twice as
# large, for 360 dpi).
for name, p, styles in (("frame0", 8, combos(20, 0)), ("frame1", 16, combos(10, 3)), ("frame3", 8, combos(12, 7))):
    atlas(name + "_lo.bmp", p, styles, 1)
    atlas(name + "_hi.bmp", p, styles, 2)
