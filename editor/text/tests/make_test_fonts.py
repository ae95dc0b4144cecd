#!/usr/bin/python3
"""Writes the text engine's controlled test font families with fontTools.

Each family is a set of tiny TrueType files (square glyphs for the printable
ASCII range) whose names and style bits decide how the font catalogue and
the style listing see them:

  WXT Solo      regular only
  WXT Duo       regular and bold
  WXT Slant     regular and italic
  WXT Quad      regular, italic, bold and bold italic
  WX Frame Test, DV Face Test, @WXT Vertical   faces the catalogue leaves out

Usage: make_test_fonts.py <output folder>
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

STYLES = {
    "Regular": (400, False),
    "Italic": (400, True),
    "Bold": (700, False),
    "Bold Italic": (700, True),
}

FAMILIES = [
    ("WXT Solo", "wxtsolo", ["Regular"]),
    ("WXT Duo", "wxtduo", ["Regular", "Bold"]),
    ("WXT Slant", "wxtslant", ["Regular", "Italic"]),
    ("WXT Quad", "wxtquad", ["Regular", "Italic", "Bold", "Bold Italic"]),
    ("WX Frame Test", "wxframetest", ["Regular"]),
    ("DV Face Test", "dvfacetest", ["Regular"]),
    ("@WXT Vertical", "wxtvertical", ["Regular"]),
]


def box_glyph(width):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((width - 50, 700))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def build(family, style, path):
    weight, italic = STYLES[style]
    codes = list(range(32, 127))
    names = [".notdef"] + ["g%02X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({c: "g%02X" % c for c in codes})
    width = 600 if weight < 700 else 650
    glyphs = {n: box_glyph(width) for n in names}
    glyphs["g20"] = TTGlyphPen(None).glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (width, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    full = family if style == "Regular" else "%s %s" % (family, style)
    fb.setupNameTable({
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": "WXT:%s" % full,
        "fullName": full,
        "psName": full.replace(" ", "").replace("@", "V"),
    })
    selection = (0x01 if italic else 0) | (0x20 if weight >= 700 else 0)
    if not selection:
        selection = 0x40
    fb.setupOS2(usWeightClass=weight, fsSelection=selection, sTypoAscender=800, sTypoDescender=-200,
                usWinAscent=800, usWinDescent=200, ulCodePageRange1=1)
    fb.setupPost(italicAngle=-12 if italic else 0)
    fb.font["head"].macStyle = (1 if weight >= 700 else 0) | (2 if italic else 0)
    fb.save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for family, stem, styles in FAMILIES:
        for style in styles:
            suffix = {"Regular": "", "Italic": "i", "Bold": "b", "Bold Italic": "bi"}[style]
            build(family, style, os.path.join(out, "%s%s.ttf" % (stem, suffix)))


if __name__ == "__main__":
    main()
