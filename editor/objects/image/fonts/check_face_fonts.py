"""Reads the face montage's part fonts with fontTools: each is named "DV Face
J<n>", maps its codes as a symbol font (platform 3, encoding 0, 0xF000 +
code), and has an outline at every code the montage draws with it.

Usage: check_face_fonts.py <folder with dvfacej1.ttf .. dvfacej4.ttf>
"""
import os
import sys

from fontTools.ttLib import TTFont

# The montage's part table: (font, first glyph code, highest number) per
# part, and which parts draw a fill character (code + 193 for part 0, + 242
# for the others).
PARTS = [(1, 191, 54, 193), (3, 128, 109, 0), (3, 33, 86, 0), (2, 33, 65, 0), (2, 128, 96, 0), (4, 128, 96, 0),
         (2, 241, 14, 242), (4, 241, 14, 242), (1, 33, 43, 0), (4, 33, 72, 0), (1, 76, 32, 0), (2, 103, 20, 0),
         (4, 109, 11, 0)]


def needed_codes():
    need = {1: set(), 2: set(), 3: set(), 4: set()}
    for font, first, highest, fill in PARTS:
        for number in range(1, highest + 1):
            code = (first + number - 1) % 256
            need[font].add(code)
            if fill:
                need[font].add((code + fill) % 256)
    # Part 0's neck and cheek characters and the face marks of effect 2.
    need[1] |= {0x7D, 0x7E} | {118 + e for e in range(1, 5)}
    return need


def main():
    folder = sys.argv[1]
    failures = []
    checked = 0
    for n, codes in sorted(needed_codes().items()):
        path = os.path.join(folder, "dvfacej%d.ttf" % n)
        font = TTFont(path)
        names = {r.nameID: r.toUnicode() for r in font["name"].names}
        if names.get(1) != "DV Face J%d" % n:
            failures.append("%s: family %r" % (path, names.get(1)))
        symbol = [t for t in font["cmap"].tables if t.platformID == 3 and t.platEncID == 0]
        if not symbol:
            failures.append("%s: no symbol character map" % path)
            continue
        if not font["OS/2"].ulCodePageRange1 & 0x80000000:
            failures.append("%s: not marked as a symbol font" % path)
        cmap = symbol[0].cmap
        glyf = font["glyf"]
        for code in sorted(codes):
            name = cmap.get(0xF000 + code)
            if name is None:
                failures.append("%s: code %d unmapped" % (path, code))
                continue
            if glyf[name].numberOfContours <= 0:
                failures.append("%s: code %d has no outline" % (path, code))
            checked += 1
    for f in failures:
        print(f)
    print("%d passed, %d failed" % (checked - len(failures), len(failures)))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
