#!/usr/bin/python3
"""Reads the label index file written by Export.LabelIndexFileHoldsThePageAsOnePicture
with olefile: its stored object list holds one picture object whose pixels
equal the page's objects as the editor drew them (index_drawn.bmp, read with
Pillow).

    check_label_index.py DOC_OUT_DIR
"""
import os
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flattened_label import flattened_picture  # noqa: E402

folder = sys.argv[1]
try:
    picture = flattened_picture(os.path.join(folder, "index.lbi")).convert("RGB")
except ValueError as e:
    sys.exit("index.lbi: %s" % e)
with Image.open(os.path.join(folder, "index_drawn.bmp")) as im:
    drawn = im.convert("RGB")
if picture.size != drawn.size:
    sys.exit("the stored picture is %d x %d, the drawing %d x %d" % (picture.size + drawn.size))
if picture.getextrema() == ((255, 255),) * 3:
    sys.exit("the stored picture is blank")
diff = ImageChops.difference(picture, drawn).getbbox()
if diff is not None:
    sys.exit("the stored picture differs from the drawing in %s" % (diff,))
print("index.lbi holds one picture of %d x %d equal to the drawing" % picture.size)
