#!/usr/bin/python3
"""Shows the label library program WxLib20 under Xvfb on a prepared library,
in Library and in Transfer Manager mode, takes a screenshot of each with
ImageMagick's `import` and checks them with Pillow.

    check_library_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

The display's prefix (PREFIX-x) gets the transfer printers of the library's
Wine printer tests and a library with folders and pictures on both sides
(helpers of the app layer's test program, suite LibScreenshotChild). The
program starts with "/lib"; a second start with "/trn" hands the running one
over to Transfer Manager mode. Library mode must show the pictures'
thumbnails in the contents list and the first one in the preview pane, Transfer Manager mode the details list and
the six Transfer Manager buttons; both show the folder tree.
"""
import os
import shutil
import subprocess
import sys

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, end_display, ended, fail, pixels, screenshot_until, start_xvfb,  # noqa: E402
                      window_rects)

# Runs programs on the display, in its prefix (PREFIX-x).
wine = Prefix(arch, prefix, display=True)


def report(env, buttons, select_first=False):
    extra = {"WXLIB_SHOT_BUTTONS": str(buttons)}
    if select_first:
        extra["WXLIB_SHOT_SELECT_FIRST"] = "1"
    _, text = wine.run([os.path.join(bindir, "library_app_tests.exe"),
                        "--gtest_filter=LibScreenshotChild.ReportWindow"], dict(env, **extra))
    return window_rects(text, ("WINDOW", "TREE", "LIST", "TOOLBAR"))


def near(p, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def check_library(png, v):
    problems = []
    if v["TREE"][0] < 6:
        problems.append("the folder tree holds %d items" % v["TREE"][0])
    if v["LIST"][0] < 4:
        problems.append("the contents list holds %d items" % v["LIST"][0])
    if v["TOOLBAR"][0] != 4:
        problems.append("the tool bar has %d buttons, Library mode has 4" % v["TOOLBAR"][0])
    data = pixels(png, v["LIST"])
    for name, colour in (("Sale.bmp", (200, 30, 30)), ("Logo.bmp", (20, 60, 200))):
        if not any(near(p, colour) for p in data):
            problems.append("no thumbnail of %s (colour %s) in the contents list" % (name, colour))
    if not any(sum(p) < 200 for p in pixels(png, v["TREE"])):
        problems.append("the folder tree shows no text")
    # The preview pane below the list shows the selected picture.
    _, lx, ly, lw, lh = v["LIST"]
    _, wx, wy, ww, wh = v["WINDOW"]
    below = (0, lx, ly + lh + 8, lw, wy + wh - (ly + lh + 8) - 30)
    colours = ((200, 30, 30), (20, 60, 200), (20, 140, 60))
    if below[4] < 20 or not any(near(p, c) for p in pixels(png, below) for c in colours):
        problems.append("the preview pane below the list shows none of the pictures")
    return problems


def check_transfer(png, v):
    problems = []
    if v["TOOLBAR"][0] != 6:
        problems.append("the tool bar has %d buttons, Transfer Manager mode has 6" % v["TOOLBAR"][0])
    if v["LIST"][0] < 1:
        problems.append("the contents list is empty")
    if v["TREE"][0] < 4:
        problems.append("the folder tree holds %d items" % v["TREE"][0])
    if not any(sum(p) < 200 for p in pixels(png, v["LIST"])):
        problems.append("the details list shows no text")
    return problems


xvfb, display = start_xvfb(70)

os.makedirs(out_dir, exist_ok=True)
program = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1", WXLIB_SHOT_DIR=r"C:\libshot")
    wine.server_down()  # a desktop left from an earlier display would not draw here
    wine.must([os.path.join(bindir, "library_printer_wine_tests.exe"), "--gtest_filter=LibWinePrinterSetup.*"],
              "the transfer printers cannot be installed", env)
    shutil.rmtree(wine.drive_c(r"C:\libshot"), ignore_errors=True)
    wine.must([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.PrepareLibrary"],
              "the library cannot be prepared", env)
    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe"), "/lib"]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lib = report(env, 4, select_first=True)
    lib_png = os.path.join(out_dir, "library_mode.png")
    found = screenshot_until(display, lib_png, lambda png: check_library(png, lib), 4)
    problems += ["Library mode: " + p for p in found]
    print("Library mode: %s, screenshot %s" % (lib, lib_png))

    # A second start hands the running program over to Transfer Manager mode.
    wine.run([os.path.join(bindir, "WxLib20.exe"), "/trn"], env, timeout=120)
    trn = report(env, 6)
    trn_png = os.path.join(out_dir, "transfer_mode.png")
    found = screenshot_until(display, trn_png, lambda png: check_transfer(png, trn), 4)
    problems += ["Transfer Manager mode: " + p for p in found]
    print("Transfer Manager mode: %s, screenshot %s" % (trn, trn_png))
    wine.run([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.CloseWindow"], env)
    if not ended(program, 60):
        problems.append("the program did not end when its window was closed")
finally:
    end_display(wine, xvfb, program)

if problems:
    fail("; ".join(problems))
print("both modes shown as expected")
