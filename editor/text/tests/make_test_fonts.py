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
  RE Zezivuzo 1 the program's symbol font: a symbol character map (3, 0)
                with codes 33-126 and 161-233, each glyph a bar whose width
                grows with its code

Usage: make_test_fonts.py <output folder>
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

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


def build_symbol(family, path):
    codes = list(range(33, 127)) + list(range(161, 234))
    names = [".notdef", "space"] + ["s%02X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    # The symbol map: codes at 0xF000 + code in a (3, 0) subtable.
    fb.setupCharacterMap({})
    sub = cmap_format_4(4)
    sub.platformID, sub.platEncID, sub.language = 3, 0, 0
    sub.cmap = {0xF000 + c: "s%02X" % c for c in codes}
    sub.cmap[0xF020] = "space"
    fb.font["cmap"].tables = [sub]
    glyphs = {n: box_glyph(600) for n in names}
    glyphs["space"] = TTGlyphPen(None).glyph()
    widths = {".notdef": 600, "space": 300}
    for c in codes:
        w = 200 + (c % 8) * 100
        glyphs["s%02X" % c] = box_glyph(w)
        widths["s%02X" % c] = w
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (widths[n], 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": "WXT:%s" % family,
        "fullName": family,
        "psName": family.replace(" ", ""),
    })
    fb.setupOS2(usWeightClass=400, fsSelection=0x40, sTypoAscender=800, sTypoDescender=-200,
                usWinAscent=800, usWinDescent=200, ulCodePageRange1=0x80000000,
                usFirstCharIndex=0xF020, usLastCharIndex=0xF0E9)
    fb.setupPost()
    fb.save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for family, stem, styles in FAMILIES:
        for style in styles:
            suffix = {"Regular": "", "Italic": "i", "Bold": "b", "Bold Italic": "bi"}[style]
            build(family, style, os.path.join(out, "%s%s.ttf" % (stem, suffix)))
    build_symbol("RE Zezivuzo 1", os.path.join(out, "rezezivuzo1.ttf"))


if __name__ == "__main__":
    main()
