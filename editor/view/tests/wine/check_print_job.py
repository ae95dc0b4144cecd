#!/usr/bin/env python3
"""Renders the PostScript jobs of the label view's print test with
ghostscript and checks each against the test's expectations: the number of
pages, and on every page the black rectangle where the print mapping puts
it (within 2 dots) with every row and column inside it black (no seam
between bands); and, when the test gives one, the length of every page as
the driver set it up. Arguments: the test's output folder, then the job
names (each has <name>.ps and <name>.txt: "pages dpi" or "pages dpi length",
then "x y w h" per page)."""
import glob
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


def page_lengths(ps_path):
    """The length of each page as the driver set it up: Wine's driver
    starts every page with "0 <length> translate" in device dots."""
    lengths = []
    with open(ps_path, "rb") as f:
        in_setup = False
        for line in f:
            line = line.strip()
            if line == b"%%BeginPageSetup":
                in_setup = True
            elif line == b"%%EndPageSetup":
                in_setup = False
            elif in_setup and line.endswith(b" translate") and line.startswith(b"0 "):
                lengths.append(int(line.split()[1]))
    return lengths


def check_page(name, index, path, want, length):
    iw, ih, pixels = read_pgm(path)
    # The medium's paper size is taller than the page the driver set up;
    # the page sits at the bottom of it (PostScript counts from there).
    top = ih - length
    x, y, w, h = want
    # The part of the rectangle on the page (the driver clips 1 dot).
    y1 = min(y + h, length - 1)
    y = max(y, 1)
    want = (x, y, w, y1 - y)
    dark = [(x, y - top) for y in range(top, ih) for x in range(iw) if pixels[y * iw + x] < 128]
    if not dark:
        print("%s page %d: no rectangle" % (name, index + 1))
        return False
    x0 = min(p[0] for p in dark)
    x1 = max(p[0] for p in dark)
    y0 = min(p[1] for p in dark)
    y1 = max(p[1] for p in dark)
    found = (x0, y0, x1 - x0 + 1, y1 - y0 + 1)
    ok = True
    if any(abs(a - b) > 2 for a, b in zip(found, want)):
        print("%s page %d: rectangle %s, expected %s" % (name, index + 1, found, tuple(want)))
        ok = False
    light = sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if pixels[(y + top) * iw + x] >= 128)
    if light:
        print("%s page %d: %d light pixels inside the rectangle (band seams)" % (name, index + 1, light))
        ok = False
    return ok


def check_job(folder, name):
    with open(os.path.join(folder, name + ".txt")) as f:
        lines = [[int(v) for v in line.split()] for line in f if line.strip()]
    pages, dpi = lines[0][:2]
    want_length = lines[0][2] if len(lines[0]) > 2 else None
    rects = lines[1:]
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pgmraw", "-r%d" % dpi,
                        "-sOutputFile=" + os.path.join(tmp, "page%03d.pgm"), os.path.join(folder, name + ".ps")],
                       check=True)
        files = sorted(glob.glob(os.path.join(tmp, "page*.pgm")))
        if len(files) != pages:
            print("%s: %d pages, expected %d" % (name, len(files), pages))
            return False
        lengths = page_lengths(os.path.join(folder, name + ".ps"))
        if len(lengths) != pages:
            print("%s: %d page set-ups, expected %d" % (name, len(lengths), pages))
            return False
        # The length travels to the driver in tenths of a millimetre, which
        # the driver turns back into dots: within one dot.
        if want_length is not None and any(abs(n - want_length) > 1 for n in lengths):
            print("%s: page lengths %s, expected %d" % (name, lengths, want_length))
            return False
        return all([check_page(name, i, path, rects[i], lengths[i]) for i, path in enumerate(files)])


def main():
    folder = sys.argv[1]
    ok = all([check_job(folder, name) for name in sys.argv[2:]])
    print("ok" if ok else "failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
