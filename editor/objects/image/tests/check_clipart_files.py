#!/usr/bin/env python3
"""Reads what the clip-art tests of editor_model_tests left in clipart_out.

- checked_index.xml, a new category index: xmllint accepts it, iconv reads
  it as UTF-8, its declaration names UTF-8, the root is ClipArtFile with the
  BaseData elements Title, Type, Order, ThumbnailList in that order and then
  the List named FileList; Type and Order carry their data types in the
  "urn:schemas-microsoft-com:datatypes" namespace.
- clipart_copy.bmp, the CF_DIB of a 1440 x 720 clip-art object read by a
  second process: Pillow decodes a 378 x 189 picture with the shape's dark
  pixels on white.
- extend/Extend/Wmf0.wmf, a metafile registered into a category: `file`
  names a Windows metafile, its placeable header holds the key and the
  400 x 200 box, and libwmf's wmf2svg renders it.
"""
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

DT = "urn:schemas-microsoft-com:datatypes"


def fail(text):
    print(text)
    sys.exit(1)


def check_index(path):
    subprocess.run(["xmllint", "--noout", path], check=True)
    subprocess.run(["iconv", "-f", "UTF-8", "-t", "UTF-32", path], check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        head = f.read(60)
    if not head.startswith(b"<?xml version='1.0' encoding='UTF-8'?>") and not head.startswith(
            b'<?xml version="1.0" encoding="UTF-8"?>'):
        fail(f"{path}: declaration {head!r}")
    root = ET.parse(path).getroot()
    if root.tag != "ClipArtFile":
        fail(f"{path}: root {root.tag}")
    names = [(child.tag, child.get("name")) for child in root]
    expected = [("BaseData", "Title"), ("BaseData", "Type"), ("BaseData", "Order"), ("BaseData", "ThumbnailList"),
                ("List", "FileList")]
    if names != expected:
        fail(f"{path}: children {names}")
    types = {child.get("name"): child.get(f"{{{DT}}}dt") for child in root if child.tag == "BaseData"}
    if types.get("Type") != "i4" or types.get("Order") != "int":
        fail(f"{path}: data types {types}")
    if root[0].text != "Birds" or root[1].text != "0" or root[2].text != "-1" or (root[3].text or "") != "":
        fail(f"{path}: values {[c.text for c in root]}")
    entries = [e.get("name") for e in root[4]]
    if entries != ["C:\\a.bmp"]:
        fail(f"{path}: entries {entries}")
    print(f"{path}: a well-formed UTF-8 category index")


def check_copy(path):
    from PIL import Image
    with Image.open(path) as image:
        if image.size != (378, 189):
            fail(f"{path}: size {image.size}")
        rgb = image.convert("RGB")
        colours = rgb.getcolors(378 * 189)
    white = sum(n for n, c in colours if c == (255, 255, 255))
    dark = sum(n for n, c in colours if sum(c) < 200)
    if rgb.getpixel((0, 0)) != (255, 255, 255) or dark < 500 or white < 5000:
        fail(f"{path}: {dark} dark and {white} white pixels")
    print(f"{path}: 378 x 189, {dark} dark pixels of the shape on white")


def check_wmf(path):
    kind = subprocess.run(["file", "-b", path], check=True, capture_output=True, text=True).stdout
    if "windows metafile" not in kind.lower():
        fail(f"{path}: file says {kind}")
    with open(path, "rb") as f:
        head = f.read(22)
    # The placeable header: its key, then (after the handle) the box of
    # 400 x 200 units at 1000 units per inch.
    key, box = struct.unpack_from("<I", head)[0], struct.unpack_from("<4hH", head, 6)
    if key != 0x9AC6CDD7 or box != (0, 0, 400, 200, 1000):
        fail(f"{path}: placeable header {key:#x} {box}")
    out = path + ".svg"
    subprocess.run(["wmf2svg", "-o", out, path], check=True)
    with open(out, encoding="utf-8", errors="replace") as f:
        svg = f.read()
    os.remove(out)
    if "<svg" not in svg:
        fail(f"{path}: wmf2svg wrote no picture")
    print(f"{path}: {kind.strip()}; wmf2svg renders it")


def main(folder):
    check_index(os.path.join(folder, "checked_index.xml"))
    check_copy(os.path.join(folder, "clipart_copy.bmp"))
    check_wmf(os.path.join(folder, "extend", "Extend", "Wmf0.wmf"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
