#!/usr/bin/python3
"""A user fills a table in the real label editor under Xvfb, on the file
printer's A4 page shown at 50 per cent.

    check_table_text_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

A helper of the app layer's test program (suite EditorTableTextChild) does
what Insert > Table does and accepts the table's page with OK: the new table
of two columns and two rows fills the printable area with its first cell
chosen for editing. Keys typed with xdotool go into that cell; then the text
tool is chosen, the bottom right cell is clicked and more keys are typed.
Each cell's quarter of the page must show the dark pixels of its characters
on white after its typing (screenshots read with Pillow), and the other
cells stay white.
"""
import os
import re
import subprocess
import sys
import time

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, editor_display, end_display, fail, pixels, screenshot, screenshot_until,  # noqa: E402
                      xdotool)

wine = Prefix(arch, prefix, display=True)
WHITE = (255, 255, 255)
os.makedirs(out_dir, exist_ok=True)


def child(test, env):
    """Runs one step of the helper; returns the label view's rectangle."""
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorTableTextChild." + test],
                            env, timeout=300)
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", output, re.M)
    if code != 0 or not m:
        fail("helper step %s failed:\n%s" % (test, output))
    return tuple(map(int, m.groups()))


def page_box(png, view):
    """The white page in the view: the bounds of the white pixels of the
    view's rows and columns (x0, y0, x1, y1 in screen pixels)."""
    from PIL import Image
    vx, vy, vw, vh = view
    with Image.open(png) as im:
        px = im.convert("RGB").load()
        xs = [x for x in range(vx, vx + vw) if px[x, vy + vh // 2] == WHITE]
        ys = [y for y in range(vy, vy + vh) if px[vx + vw // 4, y] == WHITE]
    if not xs or not ys:
        fail("no white page in the view of %s" % png)
    return min(xs), min(ys), max(xs), max(ys)


def quarter(box, col, row):
    """The inner part of cell (col, row) of a two by two table filling the
    page box, kept clear of the grid lines and the selection frames."""
    x0, y0, x1, y1 = box
    w, h = (x1 - x0) // 2, (y1 - y0) // 2
    left, top = x0 + (col - 1) * w, y0 + (row - 1) * h
    return (left + 12, top + 12, w - 24, h - 24)


def dark(png, rect):
    return sum(1 for p in pixels(png, (1,) + tuple(rect)) if sum(p) < 200)


def white(png, rect):
    return sum(1 for p in pixels(png, (1,) + tuple(rect)) if p == WHITE)


xvfb, display, env = editor_display(wine, bindir, 150)
editor = None
problems = []
try:
    key = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    wine.must(["reg", "add", key, "/v", "ViewZoom", "/t", "REG_DWORD", "/d", "500", "/f"], "reg add ViewZoom", env)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    view = child("InsertTable", env)
    time.sleep(1)
    shot = os.path.join(out_dir, "table_inserted.png")
    screenshot(display, shot)
    box = page_box(shot, view)
    cells = {(c, r): quarter(box, c, r) for c in (1, 2) for r in (1, 2)}
    print("view %s, page %s" % (view, box))

    # The first cell is chosen for editing: typing goes into it.
    vx, vy, vw, vh = view
    xdotool(env, "type", "--delay", "150", "AB", check=True)
    shot = os.path.join(out_dir, "table_first_cell.png")
    ink = cells[(1, 1)]

    def cell_shows_text(cell, what, name):
        """Waits for text in the cell (1-based column, row); notes a problem
        named by what when none comes, else prints its dark pixels."""
        box = cells[cell]

        def shows(png):
            n, w = dark(png, box), white(png, box)
            if n < 200 or w < n:
                return "cell %s shows %d dark and %d white pixels" % (cell, n, w)
            return None

        problem = screenshot_until(display, shot, shows, 5)
        if problem:
            problems.append("%s: %s (%s)" % (what, problem, shot))
        else:
            print("%s: %d dark pixels" % (name, dark(shot, box)))

    cell_shows_text((1, 1), "typing with the new table's first cell chosen", "first cell")

    # The text tool in the bottom right cell.
    child("ChooseTextTool", env)
    x, y, w, h = cells[(2, 2)]
    xdotool(env, "mousemove", str(x + w // 2), str(y + h // 2), "click", "1", check=True)
    time.sleep(1)
    xdotool(env, "type", "--delay", "150", "CD", check=True)
    time.sleep(1)
    screenshot(display, os.path.join(out_dir, "table_typing.png"), required=False)
    xdotool(env, "key", "Escape", check=True)
    shot = os.path.join(out_dir, "table_text_tool.png")
    cell_shows_text((2, 2), "the text tool in the bottom right cell", "bottom right cell")
    for c, r in ((2, 1), (1, 2)):
        n = dark(shot, cells[(c, r)])
        if n > 50:
            problems.append("cell (%d, %d), where nothing was typed, shows %d dark pixels (%s)" % (c, r, n, shot))
    n = dark(shot, ink)
    if n < 200:
        problems.append("the first cell lost its characters (%d dark pixels, %s)" % (n, shot))
finally:
    end_display(wine, xvfb, editor, wait=30)

if problems:
    fail("; ".join(problems))
print("a table of two by two cells was filled by typing")
