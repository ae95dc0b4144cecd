#!/usr/bin/python3
"""Writes the pictures of the library program's main window into this folder:
the folder images (168 at 16 x 16, 169 at 32 x 32, fifteen side by side), the
tool bar strips (193 normal, 199 hot, 198 disabled: eight 40 x 40 images),
the item icons (182 printer data, 186 template, 187 message list), the
program icon and the hand cursor (170). Magenta (255, 0, 255) is the
transparent colour of the strips. Run it again after changing a picture.

  make_app_images.py
"""
import os
import struct

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
MAGENTA = (255, 0, 255)


def save_bmp(img, name):
    # 24-bit: the transparent magenta must stay exact (a reduced palette may
    # move it).
    img.convert("RGB").save(os.path.join(HERE, name))


def folder(d, x, y, s, colour):
    u = s / 16.0
    d.rectangle([x + 1 * u, y + 3 * u, x + 7 * u, y + 5 * u], fill=colour, outline=(90, 70, 0))
    d.rectangle([x + 1 * u, y + 5 * u, x + 14 * u, y + 13 * u], fill=colour, outline=(90, 70, 0))


def folder_images(s):
    img = Image.new("RGB", (15 * s, s), MAGENTA)
    d = ImageDraw.Draw(img)
    u = s / 16.0
    colours = [(240, 200, 60), (250, 220, 110), (200, 160, 40), (120, 170, 230), (150, 200, 120),
               (240, 200, 60), (230, 140, 90), (180, 180, 180), (240, 200, 60), (200, 120, 200),
               (120, 200, 200), (240, 200, 60), (160, 160, 240), (220, 220, 120), (240, 170, 170)]
    for i, c in enumerate(colours):
        x = i * s
        if i == 2:  # recycle bin
            d.rectangle([x + 4 * u, y0(u, 4), x + 12 * u, y0(u, 14)], fill=(180, 180, 180), outline=(60, 60, 60))
            d.line([x + 3 * u, y0(u, 3), x + 13 * u, y0(u, 3)], fill=(60, 60, 60), width=max(1, int(u)))
        elif i == 9:  # printer
            d.rectangle([x + 2 * u, y0(u, 6), x + 14 * u, y0(u, 12)], fill=c, outline=(60, 60, 60))
            d.rectangle([x + 5 * u, y0(u, 2), x + 11 * u, y0(u, 6)], fill=(255, 255, 255), outline=(60, 60, 60))
        elif i == 7:  # search results
            d.ellipse([x + 2 * u, y0(u, 2), x + 10 * u, y0(u, 10)], outline=(40, 40, 120), width=max(1, int(2 * u)))
            d.line([x + 9 * u, y0(u, 9), x + 14 * u, y0(u, 14)], fill=(40, 40, 120), width=max(1, int(2 * u)))
        else:
            folder(d, x, 0, s, c)
            if i in (1, 6, 8, 11):  # open folders and the root show a mark
                d.rectangle([x + 5 * u, y0(u, 8), x + 11 * u, y0(u, 10)], fill=(255, 255, 255))
    return img


def y0(u, v):
    return v * u


def toolbar(kind):
    s = 40
    img = Image.new("RGB", (8 * s, s), MAGENTA)
    d = ImageDraw.Draw(img)
    base = [(40, 110, 200), (40, 150, 90), (220, 170, 40), (90, 90, 90), (150, 90, 160), (40, 40, 120),
            (128, 128, 128), (200, 90, 40)]
    for i, c in enumerate(base):
        if kind == "hot":
            c = tuple(min(255, v + 50) for v in c)
        elif kind == "disabled":
            g = (c[0] + c[1] + c[2]) // 3
            c = (150 + g // 4,) * 3
        x = i * s
        if i in (0, 1):  # send and receive: an arrow between computer and printer
            d.rectangle([x + 3, 12, x + 12, 28], outline=c, width=2)
            d.rectangle([x + 27, 14, x + 37, 28], fill=c)
            y = 20
            if i == 0:
                d.polygon([(x + 14, y - 3), (x + 20, y - 3), (x + 20, y - 7), (x + 26, y), (x + 20, y + 7),
                           (x + 20, y + 3), (x + 14, y + 3)], fill=c)
            else:
                d.polygon([(x + 26, y - 3), (x + 20, y - 3), (x + 20, y - 7), (x + 14, y), (x + 20, y + 7),
                           (x + 20, y + 3), (x + 26, y + 3)], fill=c)
        elif i == 2:  # open
            folder(d, x + 4, 4, 32, c)
        elif i == 3:  # print
            d.rectangle([x + 6, 16, x + 34, 30], fill=c)
            d.rectangle([x + 11, 6, x + 29, 16], fill=(255, 255, 255), outline=c)
        elif i == 4:  # settings
            d.ellipse([x + 8, 8, x + 32, 32], outline=c, width=5)
            d.ellipse([x + 16, 16, x + 24, 24], fill=c)
        elif i == 5:  # find
            d.ellipse([x + 6, 6, x + 24, 24], outline=c, width=3)
            d.line([x + 22, 22, x + 34, 34], fill=c, width=5)
        elif i == 6:
            d.rectangle([x + 10, 10, x + 30, 30], outline=c)
        else:  # view styles
            for r in range(2):
                for k in range(2):
                    d.rectangle([x + 7 + k * 14, 7 + r * 14, x + 18 + k * 14, 18 + r * 14], fill=c)
    return img


def icon(colour, mark):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(6, 2), (20, 2), (27, 9), (27, 30), (6, 30)], fill=(255, 255, 255, 255), outline=(60, 60, 60, 255))
    d.rectangle([9, 12, 24, 27], fill=colour + (255,))
    d.text((11, 13), mark, fill=(255, 255, 255, 255))
    return img


def cursor_hand():
    """A 32 x 32 monochrome cursor file (hot spot at the finger tip)."""
    w = h = 32
    shape = [
        "     XX         ",
        "    X..X        ",
        "    X..X        ",
        "    X..X        ",
        "    X..XXX      ",
        "    X..X..XXX   ",
        "XXX X..X..X..XX ",
        "X..XX..X..X..X.X",
        "X...X........X.X",
        " X...........X.X",
        "  X............X",
        "  X............X",
        "   X..........X ",
        "   X..........X ",
        "    X........X  ",
        "    XXXXXXXXXX  ",
    ]
    xor_rows, and_rows = [], []
    for y in range(h):
        xr = bytearray(4)
        ar = bytearray(b"\xff" * 4)
        line = shape[y] if y < len(shape) else ""
        for x in range(w):
            ch = line[x] if x < len(line) else " "
            if ch in "X.":
                ar[x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
                if ch == ".":
                    xr[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(xr))
        and_rows.append(bytes(ar))
    xor_bits = b"".join(reversed(xor_rows))  # bottom-up
    and_bits = b"".join(reversed(and_rows))
    bih = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 1, 0, len(xor_bits) + len(and_bits), 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = bih + palette + xor_bits + and_bits
    header = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", w, h, 2, 0, 5, 0, len(image), 22)
    return header + image


def main():
    save_bmp(folder_images(16), "folders16.bmp")
    save_bmp(folder_images(32), "folders32.bmp")
    for kind, name in (("normal", "toolbar.bmp"), ("hot", "toolbar_hot.bmp"), ("disabled", "toolbar_off.bmp")):
        save_bmp(toolbar(kind), name)
    for colour, mark, name in (((40, 110, 200), "P3", "pd3.ico"), ((40, 150, 90), "T", "template.ico"),
                               ((200, 90, 40), "M", "msglist.ico"), ((220, 170, 40), "L", "library.ico")):
        icon(colour, mark).save(os.path.join(HERE, name), sizes=[(32, 32), (16, 16)], bitmap_format="bmp")
    with open(os.path.join(HERE, "hand.cur"), "wb") as f:
        f.write(cursor_hand())


if __name__ == "__main__":
    main()
