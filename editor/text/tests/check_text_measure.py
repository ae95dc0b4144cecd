#!/usr/bin/python3
"""Checks the run measurements the text engine's tests write for DejaVu Sans
against the face's own tables read with fontTools: each character's advance
is round(hmtx advance x size / unitsPerEm) within 1, the run's advance their
sum within one unit per character, the ascent round(usWinAscent x size /
unitsPerEm) and the height the ascent plus round(usWinDescent x size /
unitsPerEm), each within 1.

The Thai run's glyphs (thai_glyphs.txt) are checked against Garuda's tables:
every glyph index the character placement gave is the face's glyph of the
character, SARA AM is measured by its code (65535), and every advance is
round(hmtx advance x size / unitsPerEm) within 1 (0 for the combining marks).

Usage: check_text_measure.py <folder with dejavu_measure.txt> [font file]
"""
import os
import sys

from fontTools.ttLib import TTFont

folder = sys.argv[1]
font_path = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
font = TTFont(font_path)
upem = font["head"].unitsPerEm
cmap = font.getBestCmap()
hmtx = font["hmtx"]
os2 = font["OS/2"]

failures = []
path = os.path.join(folder, "dejavu_measure.txt")
if not os.path.exists(path):
    print("missing %s" % path)
    sys.exit(1)

size = None
chars = []
totals = {}


def finish():
    if size is None:
        return
    expected = [round(hmtx[cmap[ord(c)]][0] * size / upem) for c, _ in chars]
    for (c, got), want in zip(chars, expected):
        if abs(got - want) > 1:
            failures.append("size %d %r: advance %d, fontTools %d" % (size, c, got, want))
    if abs(totals["advance"] - sum(expected)) > len(chars):
        failures.append("size %d: run advance %d, fontTools %d" % (size, totals["advance"], sum(expected)))
    ascent = round(os2.usWinAscent * size / upem)
    height = ascent + round(os2.usWinDescent * size / upem)
    if abs(totals["ascent"] - ascent) > 1:
        failures.append("size %d: ascent %d, fontTools %d" % (size, totals["ascent"], ascent))
    if abs(totals["height"] - height) > 1:
        failures.append("size %d: height %d, fontTools %d" % (size, totals["height"], height))


seen = 0
with open(path) as f:
    for line in f:
        parts = line.split()
        if parts[0] == "size":
            finish()
            size = int(parts[1])
            totals = {"ascent": int(parts[3]), "height": int(parts[5]), "advance": int(parts[7])}
            chars = []
            seen += 1
        elif parts[0] == "char":
            chars.append((parts[1], int(parts[2])))
finish()
if seen != 3:
    failures.append("%d sizes measured, expected 3" % seen)

thai_path = os.path.join(folder, "thai_glyphs.txt")
thai_seen = 0
if not os.path.exists(thai_path):
    failures.append("missing %s" % thai_path)
else:
    thai = TTFont("/usr/share/fonts/truetype/tlwg/Garuda.ttf")
    thai_upem = thai["head"].unitsPerEm
    thai_cmap = thai.getBestCmap()
    thai_hmtx = thai["hmtx"]
    thai_size = None
    with open(thai_path) as f:
        for line in f:
            parts = line.split()
            if parts[0] == "size":
                thai_size = int(parts[1])
            elif parts[0] == "glyph":
                code, glyph, advance = int(parts[1], 16), int(parts[2]), int(parts[3])
                name = thai_cmap[code]
                if code == 0x0E33:
                    if glyph != 65535:
                        failures.append("SARA AM: glyph %d, expected to be measured by its code" % glyph)
                elif glyph != thai.getGlyphID(name):
                    failures.append("U+%04X: glyph %d, fontTools %d" % (code, glyph, thai.getGlyphID(name)))
                want = round(thai_hmtx[name][0] * thai_size / thai_upem)
                if abs(advance - want) > 1:
                    failures.append("U+%04X: advance %d, fontTools %d" % (code, advance, want))
                thai_seen += 1
    if thai_seen == 0:
        failures.append("no Thai glyphs in %s" % thai_path)
for line in failures:
    print(line)
print("%s: %d sizes and %d Thai glyphs checked" % ("FAIL" if failures else "ok", seen, thai_seen))
sys.exit(1 if failures else 0)
