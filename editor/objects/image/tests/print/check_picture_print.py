#!/usr/bin/python3
"""Rasterises the page that the picture print-road test printed on Wine's
PostScript driver with ghostscript and checks its pixels: the picture cropped
to the diamond is framed along the diamond (red on its edges, paper where a
rectangular frame would run, blue inside). Argument: the test's output
folder."""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def near(c, want, tol=60):
    return all(abs(a - b) <= tol for a, b in zip(c, want))


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, 'expected.txt')) as f:
        lines = f.read().splitlines()
    dpi, offx, offy = (int(v) for v in lines[0].split())
    rects = {}
    for line in lines[1:]:
        name, *vals = line.split()
        rects[name] = [int(v) for v in vals]
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, 'page.png')
        subprocess.run(['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=png16m', '-r%d' % dpi,
                        '-sOutputFile=' + png, os.path.join(folder, 'label.ps')], check=True, timeout=300)
        page = Image.open(png).convert('RGB')

    def px(x, y):
        """The colour at (x, y) in 1/720 inch from the printable corner."""
        return page.getpixel((offx + x * dpi // 720, offy + y * dpi // 720))

    failures = []
    l, t, r, b = rects['picture']
    cx, cy, w = (l + r) // 2, (t + b) // 2, r - l
    red, blue, white = (255, 0, 0), (0, 0, 255), (255, 255, 255)
    # On the diamond's edges, halfway between its corners.
    for x, y in [((l + cx) // 2, (t + cy) // 2), ((r + cx) // 2, (b + cy) // 2), ((l + cx) // 2, (b + cy) // 2)]:
        if not near(px(x, y), red):
            failures.append('picture frame: (%d, %d) is %s, not red' % (x, y, px(x, y)))
    # Where a rectangular frame would run: paper.
    for x, y in [(l + w // 8, t + 3), (l + 3, t + w // 8), (r - w // 8, b - 3)]:
        if not near(px(x, y), white):
            failures.append('picture frame: (%d, %d) is %s, not paper' % (x, y, px(x, y)))
    if not near(px(cx, cy), blue):
        failures.append('picture: centre is %s, not blue' % (px(cx, cy),))

    for text in failures:
        print('FAIL ' + text)
    print('%d failed' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
