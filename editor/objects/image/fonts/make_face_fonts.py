"""Makes the face montage's four part fonts "DV Face J1" to "DV Face J4".

Each font is a symbol font (a (3, 0) character map at 0xF000 + code) whose
glyphs fill a box 1000 wide and 800 high above the baseline, so that the
montage can stretch a character over a part's region. Every code that the
montage draws has a glyph: the parts' characters, the fill characters drawn
behind some of them, the neck and cheek characters and the face marks.

Usage: make_face_fonts.py <output folder>
"""
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

W, H = 1000, 800  # the box a glyph fills

# (font, first code, count, kind) of the parts' characters; a part's
# variant is code - first.
PARTS = [
    (1, 191, 54, "face"),
    (3, 128, 109, "backhair"),
    (3, 33, 86, "fronthair"),
    (2, 33, 65, "nose"),
    (2, 128, 96, "eye"),
    (4, 128, 96, "eye"),
    (2, 241, 14, "ear"),
    (4, 241, 14, "ear"),
    (1, 33, 43, "mouth"),
    (4, 33, 72, "beard"),
    (1, 76, 32, "cheeks"),
    (2, 103, 20, "glasses"),
    (4, 109, 11, "accessory"),
]
# Fill characters: the silhouette of a part, drawn behind it; part 0's at
# code + 193, the ears' at code + 242 (both modulo 256).
FILLS = [(1, 191, 54, 193, "face"), (2, 241, 14, 242, "ear"), (4, 241, 14, 242, "ear")]


def ellipse(cx, cy, rx, ry, n=32, outer=True, squash=2.0):
    """A superellipse; outer contours run clockwise (y up), holes the other way."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        c, s = math.cos(a), math.sin(a)
        x = cx + rx * math.copysign(abs(c) ** (2 / squash), c)
        y = cy + ry * math.copysign(abs(s) ** (2 / squash), s)
        pts.append((x, y))
    return list(reversed(pts)) if outer else pts


def poly(points, outer=True):
    """A polygon given in any order made clockwise (outer) or anticlockwise."""
    area = sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points)))
    clockwise = area < 0
    if clockwise != outer:
        points = list(reversed(points))
    return points


def ring(cx, cy, rx, ry, t, squash=2.0):
    return [ellipse(cx, cy, rx, ry, 40, True, squash), ellipse(cx, cy, rx - t, ry - t, 40, False, squash)]


def face(v, fill=False):
    squash = 1.6 + (v % 6) * 0.25
    chin = (v // 6) % 3
    outer = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        c, s = math.cos(a), math.sin(a)
        x = 500 + 490 * math.copysign(abs(c) ** (2 / squash), c)
        r = 1.0 if s > 0 else 1.0 - 0.06 * chin * abs(c)
        y = 400 + 395 * r * math.copysign(abs(s) ** (2 / squash), s)
        if s < 0 and chin == 2:
            y = max(y, 40)
        outer.append((x, y))
    if fill:
        return [poly(outer, True)]
    inner = [(500 + (x - 500) * 0.95, 400 + (y - 400) * 0.96) for x, y in outer]
    return [poly(outer, True), poly(inner, False)]


def backhair(v):
    lobes = 3 + v % 7
    depth = 0.05 + 0.03 * ((v // 7) % 4)
    pts = []
    for i in range(72):
        a = 2 * math.pi * i / 72
        r = 1 - depth * (0.5 + 0.5 * math.cos(lobes * a))
        pts.append((500 + 495 * r * math.cos(a), 400 + 395 * r * math.sin(a)))
    return [poly(pts, True)]


def fronthair(v):
    teeth = 2 + v % 9
    depth = 120 + 40 * ((v // 9) % 5)
    pts = [(0, 300), (60, 650), (250, 790), (750, 790), (940, 650), (1000, 300)]
    for i in range(teeth * 2 + 1):
        x = 1000 - 1000 * i / (teeth * 2)
        y = 300 - depth if i % 2 == 1 else 300
        pts.append((x, y))
    return [poly(pts, True)]


def nose(v):
    kind = v % 4
    if kind == 0:
        return [poly([(500, 790), (700, 60), (300, 60)], True)]
    if kind == 1:
        return [poly([(450, 790), (560, 790), (560, 140), (760, 140), (760, 20), (450, 20)], True)]
    if kind == 2:
        return [ellipse(500, 250, 260 + 20 * (v % 5), 240, 24, True)]
    return [ellipse(320, 120, 120, 110, 16, True), ellipse(680, 120, 120, 110, 16, True),
            poly([(460, 790), (540, 790), (540, 150), (460, 150)], True)]


def eye(v):
    rx, ry = 480, 300 + 40 * (v % 3)
    contours = ring(500, 400, rx, ry, 60)
    pupil = 140 + 30 * ((v // 3) % 4)
    dx = (((v // 12) % 3) - 1) * 120
    contours.append(ellipse(500 + dx, 400, pupil, pupil, 24, True))
    if (v // 36) % 2:
        contours.append(poly([(0, 720), (1000, 720), (1000, 790), (0, 790)], True))
    return contours


def ear(v, fill=False):
    rx, ry = 450, 390
    if fill:
        return [ellipse(500, 400, rx, ry, 32, True)]
    c = ring(500, 400, rx, ry, 50 + 10 * (v % 4))
    c.append(ellipse(520, 400, 120, 200 - 10 * (v % 5), 16, True))
    return c


def mouth(v):
    curve = ((v % 5) - 2) * 90
    thick = 70 + 25 * ((v // 5) % 4)
    top, bottom = [], []
    for i in range(17):
        x = 40 + 920 * i / 16
        t = (x - 500) / 460
        y = 400 - curve * (1 - t * t)
        top.append((x, y + thick / 2))
        bottom.append((x, y - thick / 2))
    return [poly(top + list(reversed(bottom)), True)]


def beard(v):
    inner_w = 260 + 30 * (v % 6)
    cut = 200 + 60 * ((v // 6) % 6)
    outer = []
    for i in range(25):
        a = math.pi + math.pi * i / 24
        outer.append((500 + 495 * math.cos(a), 790 + 780 * math.sin(a)))
    c = [poly(outer, True)]
    hole = []
    for i in range(17):
        a = math.pi + math.pi * i / 16
        hole.append((500 + inner_w * math.cos(a), 790 + (790 - cut) * math.sin(a) * 0.8))
    c.append(poly(hole, False))
    return c


def cheeks(v):
    r = 100 + 10 * (v % 8)
    return [ellipse(150, 400, r, r * 0.7, 20, True), ellipse(850, 400, r, r * 0.7, 20, True)]


def glasses(v):
    squash = 2.0 + (v % 5) * 0.8
    c = ring(250, 400, 230, 220, 40, squash) + ring(750, 400, 230, 220, 40, squash)
    c.append(poly([(480, 470), (520, 470), (520, 520), (480, 520)], True))
    return c


def accessory(v):
    if v % 3 == 0:  # a bow tie
        return [poly([(500, 600), (150, 790), (150, 410)], True), poly([(500, 600), (850, 410), (850, 790)], True)]
    if v % 3 == 1:  # a collar
        return [poly([(100, 790), (480, 790), (300, 300)], True), poly([(520, 790), (900, 790), (700, 300)], True)]
    return [ellipse(500, 600, 150 + 20 * v, 150, 24, True)]


def neck():
    return [poly([(330, 100), (670, 100), (700, -200), (300, -200)], True)]


def cheek_shading():
    c = []
    for base in (150, 700):
        for k in range(3):
            x = base + k * 50
            c.append(poly([(x, 250), (x + 20, 250), (x + 60, 330), (x + 40, 330)], True))
    return c


def marks(k):
    if k == 1:  # freckles
        return [ellipse(250 + 60 * i, 330 + 30 * (i % 2), 15, 15, 12, True) for i in range(4)] + \
               [ellipse(600 + 60 * i, 330 + 30 * (i % 2), 15, 15, 12, True) for i in range(4)]
    if k == 2:  # forehead lines
        return [poly([(300, y), (700, y), (700, y + 15), (300, y + 15)], True) for y in (650, 700)]
    if k == 3:  # a mole
        return [ellipse(680, 280, 25, 25, 12, True)]
    return [poly([(250, 300), (270, 290), (400, 480), (380, 490)], True)]  # a scar


BUILDERS = {"face": face, "backhair": backhair, "fronthair": fronthair, "nose": nose, "eye": eye, "ear": ear,
            "mouth": mouth, "beard": beard, "cheeks": cheeks, "glasses": glasses, "accessory": accessory}


def glyph_of(contours):
    pen = TTGlyphPen(None)
    for c in contours:
        pts = [(int(round(x)), int(round(y))) for x, y in c]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def font_glyphs(n):
    """code -> contours of font n."""
    out = {}
    for font, first, count, kind in PARTS:
        if font == n:
            for v in range(count):
                out[first + v] = BUILDERS[kind](v)
    for font, first, count, offset, kind in FILLS:
        if font == n:
            for v in range(count):
                out[(first + v + offset) % 256] = BUILDERS[kind](v, fill=True)
    if n == 1:
        out[0x7D] = neck()
        out[0x7E] = cheek_shading()
        for k in range(1, 5):
            out[118 + k] = marks(k)
    return out


def build(n, path):
    family = "DV Face J%d" % n
    shapes = font_glyphs(n)
    codes = sorted(shapes)
    names = [".notdef", "space"] + ["c%02X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    sub = cmap_format_4(4)
    sub.platformID, sub.platEncID, sub.language = 3, 0, 0
    sub.cmap = {0xF000 + c: "c%02X" % c for c in codes}
    sub.cmap[0xF020] = "space"
    fb.font["cmap"].tables = [sub]
    glyphs = {".notdef": glyph_of([poly([(100, 0), (900, 0), (900, 700), (100, 700)])]),
              "space": TTGlyphPen(None).glyph()}
    for c in codes:
        glyphs["c%02X" % c] = glyph_of(shapes[c])
    fb.setupGlyf(glyphs)
    metrics = {name: (W, 0) for name in names}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=H, descent=-200)
    fb.setupNameTable({
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": "DVFACE:%s" % family,
        "fullName": family,
        "psName": family.replace(" ", ""),
    })
    fb.setupOS2(usWeightClass=400, fsSelection=0x40, sTypoAscender=H, sTypoDescender=-200, usWinAscent=H,
                usWinDescent=200, ulCodePageRange1=0x80000000, usFirstCharIndex=0xF020,
                usLastCharIndex=0xF000 + max(codes), xAvgCharWidth=W)
    fb.setupPost()
    # Left side bearings follow the outlines.
    glyf = fb.font["glyf"]
    hmtx = fb.font["hmtx"]
    for name in names:
        g = glyf[name]
        g.recalcBounds(glyf)
        hmtx[name] = (W, getattr(g, "xMin", 0))
    fb.save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in range(1, 5):
        build(n, os.path.join(out, "dvfacej%d.ttf" % n))


if __name__ == "__main__":
    main()
