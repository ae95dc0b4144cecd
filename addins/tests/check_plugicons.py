#!/usr/bin/env python3
"""Compares the button pictures PlugIcons42 mapped (written by addins_tests)
with the picture the library was built from, read by Pillow: light grey
pixels take the replacement colour, every other pixel keeps its colour.
Usage: check_plugicons.py SOURCE_BMP OUT_DIR"""
import os
import sys

from PIL import Image

source = Image.open(sys.argv[1]).convert("RGB")
out = sys.argv[2]
GREY = (192, 192, 192)
failures = []

menu = open(os.path.join(out, "menu_color.txt")).read().strip()
menu_rgb = (int(menu[4:6], 16), int(menu[2:4], 16), int(menu[0:2], 16))  # 0x00BBGGRR
cases = {
    "grey_to_white.bmp": (255, 255, 255),
    "grey_to_white_after_delete.bmp": (255, 255, 255),
    "grey_to_green.bmp": (0, 255, 0),
    "unchanged.bmp": GREY,
    "button_menu.bmp": menu_rgb,
}
greys = 0
for name, replacement in cases.items():
    got = Image.open(os.path.join(out, name)).convert("RGB")
    if got.size != source.size:
        failures.append("%s: size %r" % (name, got.size))
        continue
    for y in range(source.size[1]):
        for x in range(source.size[0]):
            want = source.getpixel((x, y))
            if want == GREY:
                greys += 1
                want = replacement
            if got.getpixel((x, y)) != want:
                failures.append("%s: pixel %d,%d is %r, not %r" % (name, x, y, got.getpixel((x, y)), want))
                break
if greys == 0:
    failures.append("the source picture has no light grey background")
for f in failures[:20]:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
