#!/usr/bin/python3
"""The clip-art gallery in the real label editor under Xvfb, used as a user
does: a clip-art folder with a category of picture files and one of
contents entries is set up in the prefix, xdotool opens Insert > Clip Art,
the gallery shows the pictures' thumbnails and the contents entries drawn
from the contents data (screenshots checked with Pillow), and a double click
on the orange picture's thumbnail puts it on the label.

    check_clipart_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import subprocess
import sys
import time

from PIL import Image, ImageDraw

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, colour_box, editor_display, end_display, fail, open_clipart_gallery,  # noqa: E402
                      pick_clipart, screenshot, start_editor, xdotool)

wine = Prefix(arch, prefix, display=True)
PRODUCT = r"Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2"
FOLDER = r"C:\users\Public\WxClipart"
ORANGE = (240, 120, 40)


def write_index(unix, name, title, order, entries):
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<ClipArtFile xmlns:dt="urn:schemas-microsoft-com:datatypes">'
            '<BaseData name="Title">%s</BaseData><BaseData name="Type" dt:dt="i4">0</BaseData>'
            '<BaseData name="Order" dt:dt="int">%d</BaseData><BaseData name="ThumbnailList"></BaseData>'
            '<List name="FileList">%s</List></ClipArtFile>\n' %
            (title, order, "".join('<FilePath name="%s"/>' % e for e in entries)))
    with open(os.path.join(unix, name), "w", encoding="utf-8") as f:
        f.write(text)


def dark_pixels(png):
    with Image.open(png) as im:
        return sum(n for n, c in im.convert("RGB").getcolors(1 << 24) if c == (0, 0, 0))


os.makedirs(out_dir, exist_ok=True)
xvfb, display, env = editor_display(wine, bindir, 160)
editor = None
problems = []
try:
    unix = wine.drive_c(FOLDER)
    os.makedirs(unix, exist_ok=True)
    for f in os.listdir(unix):
        if os.path.isfile(os.path.join(unix, f)):
            os.remove(os.path.join(unix, f))
    pictures = []
    for i, (name, colour) in enumerate((("Sunset", ORANGE), ("Lake", (40, 120, 220)), ("Forest", (30, 140, 60)))):
        im = Image.new("RGB", (80 + 20 * i, 60), colour)
        ImageDraw.Draw(im).ellipse([10, 10, 40, 40], fill=(255, 255, 255))
        im.save(os.path.join(unix, name + ".bmp"))
        pictures.append(FOLDER + "\\" + name + ".bmp")
    write_index(unix, "Photos.xml", "Photos", 0, pictures)
    write_index(unix, "Animals.xml", "Animals", 1, ["KLT01,ANIMAL,%d,Animal %d" % (i, i) for i in range(1, 7)])
    wine.must(["reg", "add", "HKLM\\" + PRODUCT + "\\ClipartSection", "/v", "ClipArtFolderPath", "/d", FOLDER, "/f"],
              "reg add ClipArtFolderPath", env)
    wine.run(["reg", "delete", "HKCU\\" + PRODUCT + "\\ClipartSection", "/f"], env)
    editor, main = start_editor(wine, bindir, env, stdout=subprocess.DEVNULL)
    if open_clipart_gallery(env, main) is None:
        fail("Insert > Clip Art did not open the picture gallery")
    time.sleep(2)
    shot = os.path.join(out_dir, "clipart_gallery.png")
    screenshot(display, shot)
    dark_photos = dark_pixels(shot)
    count, centre = colour_box(shot, ORANGE)
    print("gallery: %d orange pixels (the Sunset thumbnail) around %s" % (count, centre))
    if count < 200:
        problems.append("the gallery shows no thumbnail of the orange picture")
    else:
        # The contents category: its entries drawn from the contents data.
        if not pick_clipart(env, centre):
            problems.append("a double click on a thumbnail did not close the gallery")
        time.sleep(2)
        label = os.path.join(out_dir, "clipart_label.png")
        screenshot(display, label)
        count, centre = colour_box(label, ORANGE)
        print("label: %d orange pixels of the placed picture around %s" % (count, centre))
        if count < 200:
            problems.append("the picture did not go onto the label")
    if not problems:
        # The other category: contents entries drawn in black.
        xdotool(env, "windowfocus", "--sync", main)
        xdotool(env, "key", "Escape")
        open_clipart_gallery(env, main)
        time.sleep(2)
        xdotool(env, "key", "alt+c")
        time.sleep(0.5)
        xdotool(env, "key", "Down")
        time.sleep(2)
        shot = os.path.join(out_dir, "clipart_contents.png")
        screenshot(display, shot)
        dark = dark_pixels(shot) - dark_photos
        print("contents category: %d more black pixels than the picture category" % dark)
        if dark < 3000:
            problems.append("the contents entries were not drawn (%d black pixels)" % dark)
        xdotool(env, "key", "Escape")
finally:
    end_display(wine, xvfb, editor, wait=10)

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
