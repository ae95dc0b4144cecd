#!/usr/bin/python3
"""Checks the run measurements the text engine's tests write for DejaVu Sans
against the face's own tables read with fontTools: each character's advance
is round(hmtx advance x size / unitsPerEm) within 1, the run's advance their
sum within one unit per character, the ascent round(usWinAscent x size /
unitsPerEm) and the height the ascent plus round(usWinDescent x size /
unitsPerEm), each within 1.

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
for line in failures:
    print(line)
print("%s: %d sizes checked" % ("FAIL" if failures else "ok", seen))
sys.exit(1 if failures else 0)
