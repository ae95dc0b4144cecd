"""Draws the picture tools' bitmaps and the capture cursor of Wxres42.

The files are kept in the repository; run this again after changing it:
    /usr/bin/python3 make_pictures.py
"""
import math
import os
import struct

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
FACE = (192, 192, 192)


def save(im, name):
    im.save(os.path.join(HERE, name), format="BMP")


def categories():
    """14 category pictures of 32 x 32 in a row, and their mask (white: see-through)."""
    im = Image.new("RGB", (14 * 32, 32), (255, 255, 255))
    mask = Image.new("1", (14 * 32, 32), 1)
    d, m = ImageDraw.Draw(im), ImageDraw.Draw(mask)
    colours = [(200, 60, 60), (60, 140, 60), (60, 80, 200), (200, 140, 40), (140, 60, 160), (40, 150, 160),
               (120, 120, 40), (200, 90, 140), (90, 90, 90), (160, 100, 60), (50, 120, 90), (110, 70, 200),
               (210, 170, 40), (70, 110, 150)]
    for i, c in enumerate(colours):
        x = i * 32
        if i < 5:  # head and body
            box = [x + 9, 3, x + 23, 15]
            body = [(x + 10, 16), (x + 22, 16), (x + 26, 30), (x + 6, 30)]
            for drw, col in ((d, c), (m, 0)):
                drw.ellipse(box, fill=col)
                drw.polygon(body, fill=col)
        else:  # a star of i points
            n = i - 2
            pts = []
            for k in range(2 * n):
                r = 14 if k % 2 == 0 else 6
                a = math.pi * k / n - math.pi / 2
                pts.append((x + 16 + r * math.cos(a), 16 + r * math.sin(a)))
            d.polygon(pts, fill=c)
            m.polygon(pts, fill=0)
    save(im, "categories.bmp")
    save(mask, "categories_mask.bmp")


def buttons():
    """6 button pictures of 16 x 16 on the button face (see-through)."""
    im = Image.new("RGB", (6 * 16, 16), FACE)
    d = ImageDraw.Draw(im)
    # 0: a dice for the random choice.
    d.rectangle([2, 2, 13, 13], fill=(255, 255, 255), outline=(0, 0, 0))
    for px, py in ((5, 5), (10, 10), (7, 7)):
        d.rectangle([px, py, px + 1, py + 1], fill=(0, 0, 0))
    # 1: a grid of variants.
    for gx in range(3):
        for gy in range(3):
            d.rectangle([16 + 2 + gx * 4, 2 + gy * 4, 16 + 4 + gx * 4, 4 + gy * 4], fill=(0, 0, 128))
    # 2: a menu arrow, 3: a face, 4: arrow right, 5: arrow left.
    d.polygon([(32 + 4, 6), (32 + 12, 6), (32 + 8, 11)], fill=(0, 0, 0))
    d.ellipse([48 + 2, 2, 48 + 13, 13], fill=(255, 224, 160), outline=(0, 0, 0))
    d.point([(48 + 6, 6), (48 + 9, 6)], fill=(0, 0, 0))
    d.arc([48 + 5, 6, 48 + 10, 11], 20, 160, fill=(0, 0, 0))
    d.polygon([(64 + 5, 3), (64 + 11, 8), (64 + 5, 13)], fill=(0, 0, 0))
    d.polygon([(80 + 11, 3), (80 + 5, 8), (80 + 11, 13)], fill=(0, 0, 0))
    save(im, "buttons.bmp")


LOUPE = 104  # frame and mask size
LENS = 99    # the zoomed square is 99 x 99 from (0, 0)


def loupe():
    """The lens mask and, per quadrant, the frame (ORed) and mask (ANDed)."""
    c = (LENS - 1) / 2.0
    r_lens, r_ring = 46, 50
    lens = Image.new("RGB", (LOUPE, LOUPE), (0, 0, 0))
    ImageDraw.Draw(lens).ellipse([c - r_lens, c - r_lens, c + r_lens, c + r_lens], fill=(255, 255, 255))
    save(lens, "loupe_lens.bmp")
    # The pointer corner that faces the cursor: quadrant 0 lies right of and
    # below the cursor (pointer top left), 1 left and below (top right),
    # 2 right and above (bottom left), 3 left and above (bottom right).
    corners = [(0, 0), (LOUPE - 1, 0), (0, LOUPE - 1), (LOUPE - 1, LOUPE - 1)]
    for q, (px, py) in enumerate(corners):
        frame = Image.new("RGB", (LOUPE, LOUPE), (0, 0, 0))
        mask = Image.new("RGB", (LOUPE, LOUPE), (255, 255, 255))
        fd, md = ImageDraw.Draw(frame), ImageDraw.Draw(mask)
        ex, ey = c + (px - c) * 0.62, c + (py - c) * 0.62
        tri = [(px, py), (ex + (py - c) * 0.12, ey - (px - c) * 0.12), (ex - (py - c) * 0.12, ey + (px - c) * 0.12)]
        md.polygon(tri, fill=(0, 0, 0))
        fd.polygon(tri, fill=(64, 64, 64))
        md.ellipse([c - r_ring, c - r_ring, c + r_ring, c + r_ring], fill=(0, 0, 0))
        fd.ellipse([c - r_ring, c - r_ring, c + r_ring, c + r_ring], fill=(64, 64, 64))
        fd.ellipse([c - r_lens - 1, c - r_lens - 1, c + r_lens + 1, c + r_lens + 1], fill=(200, 200, 200))
        fd.ellipse([c - r_lens, c - r_lens, c + r_lens, c + r_lens], fill=(0, 0, 0))
        save(frame, "loupe_frame%d.bmp" % q)
        save(mask, "loupe_mask%d.bmp" % q)


def cursor():
    """A 32 x 32 cross-hair cursor with its hot spot at (15, 15)."""
    size = 32
    and_rows, xor_rows = [], []
    for y in range(size):
        and_bits, xor_bits = 0, 0
        for x in range(size):
            on = (x == 15 and abs(y - 15) > 2) or (y == 15 and abs(x - 15) > 2)
            outline = ((x in (14, 16) and abs(y - 15) > 2) or (y in (14, 16) and abs(x - 15) > 2)) and not on
            bit = 1 << (31 - x)
            if on:  # black: AND 0, XOR 0
                pass
            elif outline:  # white: AND 0, XOR 1
                xor_bits |= bit
            else:  # see-through
                and_bits |= bit
        and_rows.append(and_bits)
        xor_rows.append(xor_bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0, 0xFFFFFF)
    xor = b"".join(struct.pack(">I", r) for r in reversed(xor_rows))
    andm = b"".join(struct.pack(">I", r) for r in reversed(and_rows))
    image = header + palette + xor + andm
    data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 15, 15, len(image), 22) + image
    with open(os.path.join(HERE, "capture.cur"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    categories()
    buttons()
    loupe()
    cursor()
