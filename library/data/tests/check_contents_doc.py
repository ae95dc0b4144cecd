#!/usr/bin/python3
"""Reads the library index that the contents document made, closed, opened
and closed again (contmgr_library.idx) with Python's sqlite3: the folder rows
of both trees in the order the document writes them (each tree depth first,
the library tree before the recycle bin, printer by printer on the transfer
side) and the item rows of both sides.

Also opens the BMP file images the thumbnail tests left (thumb_*.bmp) with
Pillow and compares their pixels with what the tests drew, and the bitmap
files the clipboard tests made from DIBs (dib_*.bmp)."""
import glob
import os
import sqlite3
import sys

from PIL import Image

out = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


db = sqlite3.connect("file:%s/contmgr_library.idx?mode=ro" % out, uri=True)
rows = db.execute('SELECT LOCATION, FOLDERATR, PRTID, FOLDERID FROM FolderLibrary ORDER BY "INDEX"').fetchall()
check(rows == [("~UnclassifiedFolder\\Shop", 0, 0, 100), ("~UnclassifiedFolder\\Shop\\2006", 0, 0, 101),
               ("~UnclassifiedFolder\\Misc", 0, 0, 102), ("~DeletedContents\\Gone", 0, 0, 103)],
      "FolderLibrary %s" % (rows,))
rows = db.execute('SELECT LOCATION, FOLDERATR, PRTID, FOLDERID FROM FolderTransfer ORDER BY "INDEX"').fetchall()
# Printer WX-100 (0x4930) first: its backup folder; then WX-200 (0x14931,
# printer id 0x4931): its configuration folder.
check(rows == [("~BackupFolder_WX-100\\Saved", 3, 0x4930, 105), ("~ConfigFolder_WX-200\\Jobs", 2, 0x4931, 104)],
      "FolderTransfer %s" % (rows,))
rows = db.execute('SELECT FOLDERID, FILEPATH, VFILENAME, TITLE, URL, KEYWORD, TIME, PRINTED, TRANSATR '
                  'FROM ContentsLibrary').fetchall()
check(len(rows) == 1, "ContentsLibrary %s" % (rows,))
if rows:
    folder, path, name, title, url, keyword, when, printed, key = rows[0]
    check((folder, name, title, url, keyword, key) == (101, "Item.lbl", "", None, "kw", None),
          "library row %s" % (rows[0],))
    check(path.endswith("\\contents\\Item.lbl"), "library path %r" % (path,))
    check(printed in (0, False), "printed %r" % (printed,))
    check(when is not None and "2009-07-06" in str(when) or when == 40000.25, "time %r" % (when,))
rows = db.execute('SELECT FOLDERID, VFILENAME, TITLE, TRANSATR FROM ContentsTransfer').fetchall()
check(rows == [(104, "Addresses.csv", "Addresses", None)], "ContentsTransfer %s" % (rows,))
check(db.execute("PRAGMA integrity_check").fetchone() == ("ok",), "integrity")

# Thumbnail images: thumb_<name>.bmp with thumb_<name>.txt giving the
# expected size, bit depth and a list of "x y r g b" pixels.
images = sorted(glob.glob(os.path.join(out, "thumb_*.bmp")))
check(images, "no thumbnail images in %s" % out)
for bmp in images:
    with open(bmp[:-4] + ".txt") as f:
        lines = f.read().split("\n")
    w, h, bits = (int(x) for x in lines[0].split())
    im = Image.open(bmp)
    check(im.format == "BMP" and im.size == (w, h), "%s: %s %s" % (bmp, im.format, im.size))
    check(im.info.get("compression", 0) == 0, "%s compression" % bmp)
    with open(bmp, "rb") as f:
        raw = f.read()
    check(raw[28] == bits, "%s bits %d" % (bmp, raw[28]))
    rgb = im.convert("RGB")
    for line in lines[1:]:
        if not line.strip():
            continue
        x, y, r, g, b = (int(v) for v in line.split())
        check(rgb.getpixel((x, y)) == (r, g, b), "%s pixel %d,%d %s" % (bmp, x, y, rgb.getpixel((x, y))))
# Bitmap files the clipboard tests made from DIBs (dib_<name>.bmp): the
# first line of dib_<name>.txt gives the size, the others "x y r g b" with
# 1 for a lit channel and 0 for a dark one.
dibs = sorted(glob.glob(os.path.join(out, "dib_*.bmp")))
check(dibs, "no DIB files in %s" % out)
for bmp in dibs:
    with open(bmp[:-4] + ".txt") as f:
        lines = [l for l in f.read().split("\n") if l.strip()]
    w, h = (int(x) for x in lines[0].split())
    im = Image.open(bmp)
    check(im.format == "BMP" and im.size == (w, h), "%s: %s %s" % (bmp, im.format, im.size))
    rgb = im.convert("RGB")
    for line in lines[1:]:
        x, y, r, g, b = (int(v) for v in line.split())
        lit = tuple(int(c > 200) for c in rgb.getpixel((x, y)))
        check(lit == (r, g, b), "%s pixel %d,%d %s" % (bmp, x, y, rgb.getpixel((x, y))))
for f in failures:
    print("FAIL:", f)
print("checked with", len(failures), "failures")
sys.exit(1 if failures else 0)
