#!/usr/bin/python3
"""Pictures of every common form put on a label through Insert > Picture in
the real label editor under Xvfb, in a prefix set up as ./run.sh's
(tools/wine/run-setup.sh), on its colour file printer (chosen in File >
Printer Setup as a user does):

PNG files of 16-bit RGB, 16-bit grey, Adam7 interlacing, a palette with a
transparent entry, grey with alpha and RGBA (made by Pillow and
ImageMagick), a progressive JPEG, a GIF, an LZW-compressed TIFF and a BMP,
each a picture of a red left half and a blue right half (the grey ones of
two greys). Each is inserted on an emptied label: its two colours are on
the screen (a transparent half shows the page's white), and Ctrl+P prints
it: ghostscript renders the print in colour and the same colours are on
the page.

    check_picture_forms.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import glob
import os
import re
import subprocess
import sys
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, close_window, end_display, fail, find_window, maximise, press, run_setup, screenshot,  # noqa: E402
                      start_xvfb, wait_for, window_geometry, windows_path, xdotool)

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
prints = os.path.join(out_dir, "prints")
pictures = os.path.join(out_dir, "pictures")
EDITOR = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
RED, BLUE = (220, 30, 30), (30, 40, 200)
WHITE = (255, 255, 255)
# Pillow's luma of the two halves.
GREY_PIL = ((87, 87, 87), (55, 55, 55))
# The view's area on the 1024 x 768 desktop with the editor maximised, and
# the drawing tool bar's select tool.
VIEW = (42, 148, 820, 540)
SELECT_TOOL = (11, 75)


def make_pictures():
    """The files and the colours of their halves as they must show."""
    os.makedirs(pictures, exist_ok=True)
    base = Image.new("RGB", (80, 60), BLUE)
    base.paste(RED, (0, 0, 40, 60))
    path = lambda name: os.path.join(pictures, name)  # noqa: E731
    base.save(path("rgb.png"))
    base.convert("RGBA").save(path("rgba.png"))
    base.convert("LA").save(path("grey_alpha.png"))
    pal = base.convert("P", palette=Image.ADAPTIVE, colors=4)
    red_index = pal.getpixel((0, 0))
    pal.save(path("palette_transparent.png"), transparency=red_index)
    base.save(path("progressive.jpg"), progressive=True, quality=95)
    base.convert("P", palette=Image.ADAPTIVE, colors=8).save(path("picture.gif"))
    base.save(path("lzw.tif"), compression="tiff_lzw")
    base.save(path("picture.bmp"))
    for out, args in (("rgb16.png", ["-depth", "16", "PNG48:"]),
                      ("grey16.png", ["-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=0",
                                      "-define", "png:bit-depth=16", ""]),
                      ("interlaced.png", ["-interlace", "PNG", "PNG24:"])):
        r = subprocess.run(["/usr/bin/convert", path("rgb.png")] + args[:-1] + [args[-1] + path(out)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail("ImageMagick cannot write %s: %s" % (out, r.stderr))
    # The forms asked for, from the files' header chunks (bit depth, colour
    # type, interlace method at bytes 24, 25 and 28) and a tRNS chunk.
    forms = {"rgb16.png": (16, 2, 0), "grey16.png": (16, 0, 0), "interlaced.png": (8, 2, 1),
             "palette_transparent.png": (8, 3, 0), "grey_alpha.png": (8, 4, 0), "rgba.png": (8, 6, 0)}
    for name, form in forms.items():
        with open(path(name), "rb") as f:
            data = f.read()
        if (data[24], data[25], data[28]) != form or (form[1] == 3 and b"tRNS" not in data):
            fail("%s is not of its form %s: %s" % (name, form, (data[24], data[25], data[28])))
    # ImageMagick's greys, as Pillow reads the 16-bit file.
    with Image.open(path("grey16.png")) as im:
        grey_im = tuple((round(im.getpixel((x, 0)) / 257.0),) * 3 for x in (0, 79))
    return [("rgb16.png", RED, BLUE, 0), ("rgb.png", RED, BLUE, 0), ("grey16.png",) + grey_im + (2,),
            ("interlaced.png", RED, BLUE, 0), ("palette_transparent.png", WHITE, BLUE, 0),
            ("grey_alpha.png",) + GREY_PIL + (2,), ("rgba.png", RED, BLUE, 0), ("progressive.jpg", RED, BLUE, 14),
            ("picture.gif", RED, BLUE, 0), ("lzw.tif", RED, BLUE, 0), ("picture.bmp", RED, BLUE, 0)]


def shot(name):
    png = os.path.join(out_dir, name)
    screenshot(display, png)
    return png


def window(name, tries=300):
    return find_window(env, name, tries)


def geometry(win):
    return window_geometry(env, win)


def click(x, y):
    xdotool(env, "mousemove", str(x), str(y))
    time.sleep(0.3)
    xdotool(env, "click", "1")
    time.sleep(0.7)


def key(*keys):
    press(env, *keys)


def main_window():
    return window("^Wexly Label Editor( - |$)", 600)


def count(img, colour, tolerance):
    """Pixels of img within tolerance of colour in every channel."""
    return sum(1 for p in img.getdata() if all(abs(a - b) <= tolerance for a, b in zip(p, colour)))


def halves(img, left, right, tolerance):
    """What is wrong with the two halves' colours in img: None when enough
    pixels of each show (a white half: no red of the picture shows)."""
    n_left = count(img, RED, 20) if left == WHITE else count(img, left, tolerance)
    n_right = count(img, right, tolerance)
    if left == WHITE and n_left:
        return "%d pixels of the transparent half's red show" % n_left
    if left != WHITE and n_left < 300:
        return "%d pixels of the left half's colour %s" % (n_left, left)
    if n_right < 300:
        return "%d pixels of the right half's colour %s" % (n_right, right)
    return None


xvfb, display = start_xvfb(250)
env = dict(os.environ, DISPLAY=display)
env.pop("WX_MSGBOX_AUTO", None)
log = open(os.path.join(out_dir, "editor.log"), "w")
editor = None
problems = []
try:
    files = make_pictures()
    wine.make_afresh()
    subprocess.run(["rm", "-rf", prints])
    run_setup(src, arch, prefix, bindir, prints, env)
    for name, value in (("StartAction", "1"), ("ViewZoom", "1000")):
        wine.must(["reg", "add", EDITOR, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], "reg add " + name, env)

    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=log, stderr=subprocess.STDOUT)
    if main_window() is None:
        shot("no_editor.png")
        fail("the editor's main window never showed")
    time.sleep(4)
    maximise(env, main_window())  # the view where VIEW says
    # File > Printer Setup: the other printer, the colour file printer.
    click(28, 28)
    click(70, 210)
    setup = window("^Page Setup$")
    if setup is None:
        shot("no_printer_setup.png")
        fail("File > Printer Setup opened no dialog")
    x, y, w, h = geometry(setup)
    click(x + 32, y + 137)  # "Other printer"
    shot("printer_setup.png")
    click(x + 271, y + 333)  # OK
    if not wait_for(lambda: window("^Page Setup$", 1) is None, 20, 0.5):
        shot("printer_setup_left.png")
        fail("the printer set-up did not close with OK")
    time.sleep(2)

    for name, left, right, tolerance in files:
        click(*SELECT_TOOL)  # a click on the page then makes no text
        click(VIEW[2] - 40, VIEW[3] - 40)
        key("ctrl+a", "Delete")
        click(133, 28)  # Insert
        click(155, 159)  # Picture...
        if window("^Open$") is None:
            shot(name + "_no_open_dialog.png")
            fail("Insert > Picture showed no file dialog")
        xdotool(env, "type", "--delay", "30", windows_path(os.path.join(pictures, name)))
        key("Return")
        time.sleep(3)
        click(*SELECT_TOOL)
        click(VIEW[2] - 40, VIEW[3] - 40)  # no handles over the picture
        png = shot(name + "_screen.png")
        with Image.open(png) as im:
            view = im.convert("RGB").crop(VIEW)
        wrong = halves(view, left, right, tolerance + 2)
        if wrong:
            problems.append("%s on the screen: %s" % (name, wrong))
        before = set(glob.glob(os.path.join(prints, "*.ps")))
        key("ctrl+p")
        if window("^Print$") is None:
            shot(name + "_no_print_dialog.png")
            fail("Ctrl+P showed no print dialog")
        key("Return")
        jobs = []
        wait_for(lambda: jobs.extend(set(glob.glob(os.path.join(prints, "*.ps"))) - before) or jobs, 60, 1)
        if not jobs:
            fail("%s: the print made no job in %s" % (name, prints))
        time.sleep(2)
        page = os.path.join(out_dir, name + "_print.png")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72",
                        "-sOutputFile=" + page, jobs[0]], check=True)
        with Image.open(page) as im:
            wrong_print = halves(im.convert("RGB"), left, right, tolerance + 3)
        if wrong_print:
            problems.append("%s printed: %s" % (name, wrong_print))
        print("%s: screen %s, print %s" % (name, wrong or "both colours", wrong_print or "both colours"))
    close_window(env, main_window())
    time.sleep(2)
    if window("^Wexly Label Editor$", 20) is not None:
        key("n")  # the emptied label is not kept
finally:
    end_display(wine, xvfb, editor, wait=30)
    log.close()

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
