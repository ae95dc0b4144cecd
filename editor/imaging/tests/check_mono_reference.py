#!/usr/bin/env python3
"""Checks the two-colour threshold conversions written by editor_devices_tests.

Each line of manifest.txt names a source picture, the converted 1-bit picture,
the threshold, the red, green and blue weights and the gamma. The pictures are
decoded with Pillow, the greys computed here from the source's colours, and
the converted picture must be white exactly where the grey exceeds the
threshold.
"""
import os
import sys

from PIL import Image


def grey_curve(gamma):
    if gamma == 100 or gamma < 1 or gamma > 800:
        return list(range(256))
    curve = [0]
    for i in range(1, 256):
        curve.append(min(255, int((i / 255.0) ** (gamma * 0.01) * 255.0)))
    return curve


def check(folder, line):
    source, converted, threshold, red, green, blue, gamma = line.split()
    threshold, red, green, blue, gamma = (int(v) for v in (threshold, red, green, blue, gamma))
    if red == 0 and green == 0 and blue == 0:
        red, green, blue = 30, 59, 11
    total = red + green + blue
    curve = grey_curve(gamma)

    src = Image.open(os.path.join(folder, source))
    out = Image.open(os.path.join(folder, converted))
    problems = []
    if out.format != "BMP" or out.mode != "1":
        problems.append("not a two-colour BMP: %s %s" % (out.format, out.mode))
    if out.size != src.size:
        problems.append("size %s, source %s" % (out.size, src.size))
    if problems:
        return problems
    with open(os.path.join(folder, converted), "rb") as f:
        head = f.read(62)
    if head[10:14] != bytes([62, 0, 0, 0]) or head[54:62] != bytes([0, 0, 0, 0, 255, 255, 255, 0]):
        problems.append("pixel offset or palette differ from 62 / black, white")

    width = src.size[0]
    got = out.convert("L").getdata()
    wrong = 0
    for i, (r, g, b) in enumerate(src.convert("RGB").getdata()):
        grey = curve[(b * blue + g * green + r * red) // total]
        want = 255 if grey > threshold else 0
        if got[i] != want:
            if wrong < 5:
                problems.append("pixel (%d, %d): grey %d, threshold %d, got %d" %
                                (i % width, i // width, grey, threshold, got[i]))
            wrong += 1
    if wrong:
        problems.append("%d pixels differ" % wrong)
    return problems


def main():
    folder = sys.argv[1]
    manifest = os.path.join(folder, "manifest.txt")
    if not os.path.exists(manifest):
        print("missing %s: editor_devices_tests did not write its pictures" % manifest)
        return 1
    with open(manifest) as f:
        lines = [l for l in f.read().splitlines() if l.strip()]
    if not lines:
        print("empty manifest")
        return 1
    failed = False
    for line in lines:
        problems = check(folder, line)
        print("%s: %s" % (line, "ok" if not problems else "FAILED"))
        for p in problems:
            print("   " + p)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
