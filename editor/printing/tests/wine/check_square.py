#!/usr/bin/env python3
"""Renders the square printed by the label-printer test with ghostscript and
checks that the black square is where and as large as the test drew it
(within one dot). Arguments: the test's output folder (wine_print)."""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def read_pgm(path):
    """Width, height and the grey bytes of a picture ghostscript wrote."""
    with Image.open(path) as im:
        grey = im.convert("L")
        return grey.width, grey.height, grey.tobytes()


def main():
    folder = sys.argv[1]
    ps = os.path.join(folder, "square.ps")
    with open(os.path.join(folder, "square.txt")) as f:
        x, y, w, h, page_w, page_h, dpi = (int(v) for v in f.read().split())
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "page.pgm")
        subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw", "-r%d" % dpi,
                        "-sOutputFile=" + out, ps], check=True)
        iw, ih, pixels = read_pgm(out)
    xs, ys = [], []
    for row in range(ih):
        line = pixels[row * iw:(row + 1) * iw]
        dark = [col for col in range(iw) if line[col] < 128]
        if dark:
            ys.append(row)
            xs.append(dark[0])
            xs.append(dark[-1])
    ok = True
    if abs(iw - page_w) > 1 or abs(ih - page_h) > 1:
        print("page %dx%d, expected %dx%d" % (iw, ih, page_w, page_h))
        ok = False
    if not ys:
        print("no square found")
        return 1
    found = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    want = (x, y, w, h)
    if any(abs(a - b) > 1 for a, b in zip(found, want)):
        ok = False
    print("square at %s, expected %s" % (found, want))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
