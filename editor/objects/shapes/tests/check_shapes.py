#!/usr/bin/python3
"""Measures the dash and arrowhead pictures the shape painter's tests write
(720-dpi BMPs, one pixel per layout unit) with Pillow, against lengths worked
out here from the pen widths: dash 6w, gap 2w with flat ends; dash 4w + w,
gap 4w - w and a dot 2 + w with round ends; arrowhead lengths
q x 4.5 + 30 / q x 5.5 + 40 / q x 7 + 50 with q = w / 4 and a half-width of
l / tan(1.1070614) at the base."""
import math
import os
import sys

from PIL import Image

BLACK = (0, 0, 0)
failures = []


def load(folder, name):
    path = os.path.join(folder, name + ".bmp")
    if not os.path.exists(path):
        failures.append("%s: missing" % path)
        return None
    im = Image.open(path).convert("RGB")
    dpi = im.info.get("dpi")
    if dpi and abs(dpi[0] - 720) > 1:
        failures.append("%s: %r dpi, expected 720" % (name, dpi))
    return im


def runs(pixels):
    """Ink/paper run lengths from the first ink pixel to the last."""
    out = []
    i = 0
    while i < len(pixels) and not pixels[i]:
        i += 1
    while i < len(pixels):
        b = pixels[i]
        n = 0
        while i < len(pixels) and pixels[i] == b:
            i += 1
            n += 1
        out.append(n)
    if len(out) % 2 == 0 and out:
        out.pop()
    return out


def row(im, y):
    return [im.getpixel((x, y)) == BLACK for x in range(im.width)]


def column(im, x):
    return [im.getpixel((x, y)) == BLACK for y in range(im.height)]


def near(name, got, want, tol=1):
    if abs(got - want) > tol:
        failures.append("%s: %s, expected %s (+-%s)" % (name, got, want, tol))


def check_dashes(name, r, dash, gap, at_least=5):
    if len(r) < 2 * at_least - 1:
        failures.append("%s: only %d runs %r" % (name, len(r), r))
        return
    # The last dash may be cut by the end of the line.
    for i, n in enumerate(r[:-1]):
        near("%s run %d" % (name, i), n, gap if i % 2 else dash)


def arrow_length(kind, w):
    q = w // 4
    return {16: q * 4.5 + 30, 18: q * 5.5 + 40, 19: q * 7 + 50}.get(kind, 0)


def main(folder):
    flat = lambda w: (6 * w, 2 * w)
    for name, w, rnd, dot in (("dash_w3_flat", 3, False, False), ("dash_w3_round", 3, True, False),
                              ("dot_w3_round", 3, True, True), ("dash_w6_flat", 6, False, False)):
        im = load(folder, name)
        if im is None:
            continue
        if rnd:
            dash = (2 if dot else 4 * w) + w
            gap = 4 * w - w
        else:
            dash, gap = flat(w)
        check_dashes(name, runs(row(im, 40)), dash, gap)
        # Thickness across the middle of the first dash.
        first = next(x for x in range(im.width) if im.getpixel((x, 40)) == BLACK)
        thick = sum(column(im, first + min(dash, 6 * w) // 2 if not dot else first + 2))
        near(name + " thickness", thick, w)

    im = load(folder, "dash_diagonal")
    if im is not None:
        diag = [im.getpixel((x, x)) == BLACK for x in range(20, 240)]
        r = runs(diag)
        check_dashes("dash_diagonal (steps along x)", r, 18, 6)
        if r:
            near("dash_diagonal true length", round(r[0] * math.sqrt(2), 1), 25.5, 1.5)

    im = load(folder, "dash_corner")
    if im is not None:
        r = runs(column(im, 100)[103:])
        if len(r) < 3:
            failures.append("dash_corner: runs %r" % r)
        else:
            # 80 units to the corner = 3 x 24 + 8: 10 units of the dash go on
            # downwards (rows 100-109, 103-109 below the horizontal stroke).
            near("dash_corner rest of dash", r[0], 7)
            near("dash_corner gap", r[1], 6)
            near("dash_corner next dash", r[2], 18)

    im = load(folder, "arrow_vertical")
    if im is not None:
        l = arrow_length(19, 4)
        half = int(l / math.tan(1.1070614094444444))
        col = column(im, 150)
        ink = [y for y, b in enumerate(col) if b]
        near("arrow_vertical top tip", ink[0], 50)
        near("arrow_vertical bottom tip", ink[-1], 350)
        base = 50 + int(l)
        near("arrow_vertical base width", sum(row(im, base - 1)), 2 * half, 2)
        near("arrow_vertical line width", sum(row(im, 200)), 4, 0)

    im = load(folder, "arrow_polyline")
    if im is not None:
        l = arrow_length(19, 4)
        xs = [x for x, b in enumerate(row(im, 100)) if b]
        near("arrow_polyline start", xs[0], 50)
        # The head sticks out two thirds of its length beyond the end point.
        near("arrow_polyline tip", xs[-1], 150 + int(2 * l / 3), 2)

    if failures:
        print("\n".join(failures))
        return 1
    print("shape pictures measured: all as worked out")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: check_shapes.py <folder with the pictures>")
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
