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
from winetest import Prefix, end_display, fail, prepare_editor, screenshot, start_xvfb  # noqa: E402

wine = Prefix(arch, prefix, display=True)
PRODUCT = r"Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2"
FOLDER = r"C:\users\Public\WxClipart"
ORANGE = (240, 120, 40)


def xdotool(env, *args):
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True)


def window(env, name, tries=600):
    for _ in range(tries):
        r = xdotool(env, "search", "--onlyvisible", "--name", name)
        if r.stdout.strip():
            return r.stdout.split()[0]
        time.sleep(0.1)
    return None


def write_index(unix, name, title, order, entries):
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<ClipArtFile xmlns:dt="urn:schemas-microsoft-com:datatypes">'
            '<BaseData name="Title">%s</BaseData><BaseData name="Type" dt:dt="i4">0</BaseData>'
            '<BaseData name="Order" dt:dt="int">%d</BaseData><BaseData name="ThumbnailList"></BaseData>'
            '<List name="FileList">%s</List></ClipArtFile>\n' %
            (title, order, "".join('<FilePath name="%s"/>' % e for e in entries)))
    with open(os.path.join(unix, name), "w", encoding="utf-8") as f:
        f.write(text)


def colour_box(png, colour):
    """Count and centre of the pixels of the colour in the screenshot."""
    with Image.open(png) as im:
        rgb = im.convert("RGB")
        w, h = rgb.size
        data = rgb.load()
        xs, ys = [], []
        for y in range(0, h, 2):
            for x in range(0, w, 2):
                if data[x, y] == colour:
                    xs.append(x)
                    ys.append(y)
    if not xs:
        return 0, None
    return len(xs), (sum(xs) // len(xs), sum(ys) // len(ys))


def dark_pixels(png):
    with Image.open(png) as im:
        return sum(n for n, c in im.convert("RGB").getcolors(1 << 24) if c == (0, 0, 0))


os.makedirs(out_dir, exist_ok=True)
xvfb, display = start_xvfb(160)
editor = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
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
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    main = window(env, "Wexly Label Editor")
    if main is None:
        fail("the editor's main window never showed")
    time.sleep(3)
    gallery = None
    for _ in range(5):
        xdotool(env, "windowfocus", "--sync", main)
        for key in ("alt+i", "a"):
            xdotool(env, "key", "--clearmodifiers", key)
            time.sleep(0.7)
        gallery = window(env, "^Picture Gallery$", 50)
        if gallery:
            break
        xdotool(env, "key", "Escape")
        time.sleep(0.5)
    if gallery is None:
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
        xdotool(env, "mousemove", str(centre[0]), str(centre[1]))
        xdotool(env, "click", "--repeat", "2", "--delay", "120", "1")
        for _ in range(50):
            if not xdotool(env, "search", "--onlyvisible", "--name", "^Picture Gallery$").stdout.strip():
                break
            time.sleep(0.2)
        else:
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
        for _ in range(5):
            xdotool(env, "windowfocus", "--sync", main)
            xdotool(env, "key", "Escape")
            for key in ("alt+i", "a"):
                xdotool(env, "key", "--clearmodifiers", key)
                time.sleep(0.7)
            gallery = window(env, "^Picture Gallery$", 50)
            if gallery:
                break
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
