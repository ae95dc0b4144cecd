#!/usr/bin/python3
"""Reads what the editor-link tests wrote: the thumbnails (bitmap files made
from the editor stand-in's DIBs) with Python's imaging library, and the
message list the message-list dialog saved with configparser."""
import configparser
import os
import sys

from PIL import Image

out = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


# The stand-in draws a diagonal in the last colour of its table (or with all
# bits set) on the first colour (or zero).
for bits in (1, 4, 8, 16, 24):
    path = os.path.join(out, "thumb%d.bmp" % bits)
    if not os.path.exists(path):
        failures.append("missing %s" % path)
        continue
    with Image.open(path) as im:
        im.load()
        check(im.size == (40, 40), "%d bits: size %s" % (bits, im.size))
        rgb = im.convert("RGB")
        # Rows are stored bottom-up: DIB pixel (x, x) is image pixel (x, 39 - x).
        on = {rgb.getpixel((x, 39 - x)) for x in range(40)}
        off = {rgb.getpixel((x, y)) for x in range(40) for y in range(40) if x != 39 - y}
        check(len(on) == 1 and len(off) == 1 and on != off, "%d bits: diagonal %s, elsewhere %s" % (bits, on, off))
    check(os.path.getsize(path) == int.from_bytes(open(path, "rb").read()[2:6], "little"),
          "%d bits: the header's file size" % bits)

cp = configparser.ConfigParser(interpolation=None)
cp.optionxform = str
with open(os.path.join(out, "msglist_saved.pmt"), encoding="cp1252") as f:
    cp.read_file(f)
count = int(cp["Message"]["MaxUserMsgNum"])
check(count == 10, "message count %d" % count)
texts = [(cp["MsgData%d" % n]["DispMsg"], cp["MsgData%d" % n]["PrintMsg"]) for n in range(1, count + 1)]
check(texts == [("Two", "Second"), ("One", "First typed")] + [("", "")] * 7 + [("Last", "")], "texts %s" % texts)
for n in range(1, count + 1):
    check(cp["MsgData%d" % n]["Selected"] == "1", "MsgData%d Selected %s" % (n, cp["MsgData%d" % n]["Selected"]))

for f in failures:
    print("FAIL:", f)
print("checked with", len(failures), "failures")
sys.exit(1 if failures else 0)
