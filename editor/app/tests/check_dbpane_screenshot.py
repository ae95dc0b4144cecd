#!/usr/bin/python3
"""Starts the real label editor under Xvfb, pastes a one-sheet workbook
written by xlwt onto its new label as a file list (a helper of the app
layer's test program, suite EditorDatabasePaneChild, answers the question
how the workbook is to be opened with "edit") and checks in a screenshot
taken with ImageMagick's `import` that the records show in the database pane
below the label: a grid below the label view, with the header row, a check
box and a record number per record row, the records' texts and the marker
on the current record.

    check_dbpane_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG
"""
import os
import re
import subprocess
import sys
import tempfile

import xlwt

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, pixels, prepare_editor, screenshot_until, start_xvfb, windows_path  # noqa: E402

wine = Prefix(arch, prefix, display=True)


def record_rows(png, gx, gy, gw, gh):
    """The record rows the grid shows, top to bottom: for each row between
    two of the grid's horizontal lines below the header, whether its first
    column holds a check box, the dark pixels of its number (a glyph,
    relative to the row), the number of dark pixels of the current-record
    marker (the picture right in the number cell) and of its field cells."""
    from PIL import Image
    with Image.open(png) as im:
        im = im.convert("RGB")
        def px(x, y):
            return im.getpixel((x, y)) if 0 <= x < im.width and 0 <= y < im.height else (0, 0, 0)
        lines = [y for y in range(gy, gy + gh) if all(200 <= sum(px(x, y)) < 600 for x in range(gx + 1, gx + 16))]
        rows = []
        for top, bottom in zip(lines, lines[1:]):
            if bottom - top < 8:
                continue
            band = range(top + 1, bottom)
            white = sum(1 for y in band for x in range(gx + 1, gx + 16) if px(x, y) == (255, 255, 255))
            frame = sum(1 for y in band for x in range(gx + 1, gx + 16) if 200 <= sum(px(x, y)) < 600)
            glyph = frozenset((x - gx, y - top) for y in band for x in range(gx + 17, gx + 30) if sum(px(x, y)) < 200)
            marker = sum(1 for y in band for x in range(gx + 34, gx + 49) if sum(px(x, y)) < 200)
            text = sum(1 for y in band for x in range(gx + 50, gx + gw - 40) if sum(px(x, y)) < 200)
            rows.append((white >= 20 and frame >= 20, glyph, marker, text))
        return rows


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
    # The workbook's three records, each with a check box (white inside, grey
    # frame, on the fixed columns' face colour), a record number of its own
    # and its texts; no fourth record row.
    rows = [r for r in record_rows(png, gx, gy, gw, gh) if r[0] or r[1] or r[3]]
    records = [r for r in rows if r[0]]
    if len(records) != 3:
        return "%d record rows with a check box, not 3: %s" % (len(records), [(b, len(g), m, t) for b, g, m, t in rows])
    if any(not g for _, g, _, _ in records) or len({g for _, g, _, _ in records}) != 3:
        return "the record rows do not carry three different record numbers"
    if any(t < 20 for _, _, _, t in records):
        return "a record row without texts: %s" % [t for _, _, _, t in records]
    # The marker picture on the current record, the first, only.
    if records[0][2] < 6 or records[1][2] or records[2][2]:
        return "the current-record marker is not on the first record alone: %s" % [m for _, _, m, _ in records]
    print("grid at (%d, %d) %d x %d below the label view: %d dark, %d white pixels; 3 records with check boxes "
          "and numbers, the marker on the first" % (gx, gy, gw, gh, dark, white))
    return None


xvfb, display = start_xvfb(85)
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    folder = tempfile.mkdtemp(prefix="wx_dbpane_")
    book = os.path.join(folder, "people.xls")
    wb = xlwt.Workbook()
    sheet = wb.add_sheet("People")
    for r, row in enumerate([("Name", "City", "Phone"), ("Ann Archer", "Oslo", "555-0101"),
                             ("Bob Baker", "Rome", "555-0102"), ("Cid Carter", "Bern", "555-0103")]):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    wb.save(book)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    child_env = dict(env, WX_PANE_FILE=windows_path(book))
    _, child_output = wine.run([os.path.join(bindir, "editor_app_tests.exe"),
                                "--gtest_filter=EditorDatabasePaneChild.*"], child_env, timeout=400)
    if not re.search(r"^MODE edit", child_output, re.M):
        fail("the workbook was not offered for editing:\n" + child_output)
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
