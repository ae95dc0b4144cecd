#!/usr/bin/python3
"""Starts the real label editor under Xvfb, pastes a CSV file onto its new
label as a file list (a helper of the app layer's test program, suite
EditorDatabasePaneChild) and checks in a screenshot taken with ImageMagick's
`import` that the records show in the database pane below the label: a grid
below the label view, with the header row, a check box and a record number
per row and the records' texts.

    check_dbpane_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG
"""
import os
import re
import subprocess
import sys
import tempfile

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, pixels, prepare_editor, screenshot_until, start_xvfb, windows_path  # noqa: E402

wine = Prefix(arch, prefix, display=True)


def check_grid(png, gx, gy, gw, gh, view_top):
    """None when the grid shows the records below the label, else why not."""
    if gy <= view_top:
        return "the grid (top %d) is not below the label view (top %d)" % (gy, view_top)
    if gw < 200 or gh < 60:
        return "the grid is too small: %d x %d" % (gw, gh)
    # Four rows of about 19 pixels: header and three records.
    px = pixels(png, (0, gx, gy, gw, 80))
    dark = sum(1 for p in px if sum(p) < 200)
    white = sum(1 for p in px if p == (255, 255, 255))
    if dark < 80:
        return "no text in the grid's rows (%d dark pixels)" % dark
    if white < 1000:
        return "no white record cells in the grid (%d white pixels)" % white
    # The check-box column (17 pixels, on the fixed columns' face colour):
    # the boxes' insides are white, their frames grey.
    boxes = pixels(png, (0, gx + 1, gy + 20, 15, 57))
    if sum(1 for p in boxes if p == (255, 255, 255)) < 20 or sum(1 for p in boxes if sum(p) < 600) < 20:
        return "no check boxes in the first column"
    print("grid at (%d, %d) %d x %d below the label view: %d dark, %d white pixels" % (gx, gy, gw, gh, dark, white))
    return None


xvfb, display = start_xvfb(85)
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    folder = tempfile.mkdtemp(prefix="wx_dbpane_")
    csv = os.path.join(folder, "people.csv")
    with open(csv, "w", newline="") as f:
        f.write("Name,City,Phone\r\nAnn Archer,Oslo,555-0101\r\nBob Baker,Rome,555-0102\r\nCid Carter,Bern,555-0103\r\n")
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    child_env = dict(env, WX_PANE_CSV=windows_path(csv))
    _, child_output = wine.run([os.path.join(bindir, "editor_app_tests.exe"),
                                "--gtest_filter=EditorDatabasePaneChild.*"], child_env, timeout=400)
    m = re.search(r"^GRID (-?\d+) (-?\d+) (\d+) (\d+) VIEWTOP (-?\d+)", child_output, re.M)
    if not m:
        fail("the database pane's grid was not found:\n" + child_output)
    gx, gy, gw, gh, view_top = map(int, m.groups())
    print("grid at (%d, %d), %d x %d; screenshot %s" % (gx, gy, gw, gh, out_png))
    problem = screenshot_until(display, out_png, lambda png: check_grid(png, gx, gy, gw, gh, view_top), 5)
finally:
    end_display(wine, xvfb, editor, wait=30)

if problem is not None:
    fail(problem)
