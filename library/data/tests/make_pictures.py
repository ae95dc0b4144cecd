#!/usr/bin/python3
"""Writes the pictures the library tests import, with Pillow: one small
picture in several formats and its pixels as raw RGB rows (top row first)."""
import os
import sys

from PIL import Image

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
w, h = 7, 5
img = Image.new("RGB", (w, h))
for y in range(h):
    for x in range(w):
        img.putpixel((x, y), ((x * 37) % 256, (y * 53) % 256, (x * y * 11 + 40) % 256))
for ext, fmt in (("png", "PNG"), ("bmp", "BMP"), ("tif", "TIFF")):
    img.save(os.path.join(out, "pic." + ext), fmt)
img.save(os.path.join(out, "pic.BMP.dib"), "BMP")
with open(os.path.join(out, "pic.rgb"), "wb") as f:
    f.write(img.tobytes())
print("pictures in", out)
