#!/usr/bin/env python3
"""Writes the arranged text's picture strips and preview backgrounds as
24-bit bitmaps: 16 x 16 pictures in black on the button face grey, which
the button loader turns into the system's colours."""
import math
import os
import struct

FACE = (192, 192, 192)
INK = (0, 0, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def poly(self, pts, c):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def ellipse(self, cx, cy, rx, ry, c, a0=0, a1=360):
        pts = [(cx + rx * math.cos(math.radians(a)), cy - ry * math.sin(math.radians(a)))
               for a in range(a0, a1 + 1, 3)]
        self.poly(pts, c)

    def save(self, path):
        stride = (self.w * 3 + 3) & ~3
        data = bytearray()
        for row in reversed(self.px):
            line = bytearray()
            for (r, g, b) in row:
                line += bytes((b, g, r))
            line += b"\0" * (stride - len(line))
            data += line
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
        with open(path, "wb") as f:
            f.write(head + info + data)


def strip(pictures):
    c = Canvas(16 * len(pictures), 16, FACE)
    for i, draw in enumerate(pictures):
        draw(c, 16 * i)
    return c


def arrow(c, ox, angle, curve=False):
    # An arrow through the picture's centre pointing at the angle (degrees,
    # counter-clockwise, 90 = up), the character's top.
    cx, cy = ox + 7.5, 8.5
    dx, dy = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
    c.line(cx - 5 * dx, cy - 5 * dy, cx + 5 * dx, cy + 5 * dy, INK)
    for side in (-1, 1):
        a = math.radians(angle + 180 + side * 35)
        c.line(cx + 5 * dx, cy + 5 * dy, cx + 5 * dx + 4 * math.cos(a), cy + 5 * dy - 4 * math.sin(a), INK)
    if curve:
        c.ellipse(ox + 7.5, 22, 9, 9, GREY, 50, 130)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    categories = strip([
        lambda c, o: c.line(o + 2, 13, o + 13, 2, INK),
        lambda c, o: c.poly([(o + 2, 13), (o + 7.5, 3), (o + 13, 13)], INK),
        lambda c, o: c.ellipse(o + 7.5, 7.5, 6, 5, INK),
        lambda c, o: c.poly([(o + 2, 3), (o + 13, 3), (o + 13, 12), (o + 2, 12), (o + 2, 3)], INK),
        lambda c, o: c.ellipse(o + 7.5, 14, 6, 9, INK, 0, 180),
        lambda c, o: c.poly([(o + 1 + x * 0.5, 7.5 - 4 * math.sin(x * math.pi / 14)) for x in range(0, 29)], INK),
    ])
    categories.save(os.path.join(here, "arrange_categories.bmp"))
    orient = strip([
        lambda c, o: arrow(c, o, 90, True),   # follow the path
        lambda c, o: arrow(c, o, 90),         # upright
        lambda c, o: arrow(c, o, 0),          # turned right
        lambda c, o: arrow(c, o, 270),        # upside down
        lambda c, o: arrow(c, o, 180),        # turned left
        lambda c, o: arrow(c, o, 270, True),  # turned over on the path
        lambda c, o: (c.line(o + 2, 8, o + 13, 8, INK), c.line(o + 13, 8, o + 10, 5, INK),
                      c.line(o + 13, 8, o + 10, 11, INK)),
        lambda c, o: (c.line(o + 2, 8, o + 13, 8, INK), c.line(o + 2, 8, o + 5, 5, INK),
                      c.line(o + 2, 8, o + 5, 11, INK)),
    ])
    orient.save(os.path.join(here, "arrange_orient.bmp"))

    def bars(xs):
        def draw(c, o):
            c.line(o + 1, 13, o + 14, 13, GREY)
            for x in xs:
                c.line(o + x, 5, o + x, 11, INK)
                c.line(o + x + 1, 5, o + x + 1, 11, INK)
        return draw
    align = strip([bars([2, 5, 8]), bars([4, 7, 10]), bars([7, 10, 13]), bars([1, 7, 13])])
    align.save(os.path.join(here, "arrange_align.bmp"))

    line = Canvas(130, 60, WHITE)
    line.poly([(5, 40), (65, 12), (125, 40)], GREY)
    line.save(os.path.join(here, "arrange_range_line.bmp"))
    ellipse = Canvas(100, 98, WHITE)
    ellipse.ellipse(49.5, 48.5, 30, 30, GREY)
    ellipse.save(os.path.join(here, "arrange_range_ellipse.bmp"))


if __name__ == "__main__":
    main()
