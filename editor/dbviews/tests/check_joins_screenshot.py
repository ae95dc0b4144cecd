#!/usr/bin/python3
"""Starts the real label editor under Xvfb, links a one-sheet workbook
written by xlwt (the app layer's helper EditorDatabasePaneChild pastes it
onto the label), then works as a user does with xdotool: Database > Table
Joins (Alt+D, J) opens the join list, Add opens the combined-field editor,
the expression "[First] [Last]" is typed and confirmed, the join list is
confirmed, and the menu opens the join list again. Screenshots taken with
ImageMagick's `import` show the list empty at first and holding the entry
afterwards, both times.

    check_joins_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG
"""
import os
import re
import subprocess
import sys
import tempfile
import time

import xlwt

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, prepare_editor, screenshot, start_xvfb, windows_path  # noqa: E402

wine = Prefix(arch, prefix, display=True)
CAPTION = (50, 150, 250)  # the active window's caption colour of the display prefix
# Places inside the two dialogs, from the left top corner of their caption
# bars (the templates' dialog units with the prefix's 8-point dialog font).
LIST_OK = (344, 192)
LIST_BOX = (14, 49, 262, 231)  # left, top, right, bottom of the join list's inside
EDITOR_OK = (305, 258)


def caption_corner(png):
    """The left top corner of the active window's caption bar, or None."""
    from PIL import Image
    with Image.open(png) as im:
        im = im.convert("RGB")
        for y in range(0, im.height, 2):
            row = [x for x in range(0, im.width, 2) if im.getpixel((x, y)) == CAPTION]
            if len(row) > 100:
                left = row[0]
                while left > 0 and im.getpixel((left - 1, y)) == CAPTION:
                    left -= 1
                top = y
                while top > 0 and im.getpixel((left + 4, top - 1)) == CAPTION:
                    top -= 1
                return left, top
    return None


def marked_in(png, corner, box):
    """The pixels inside the box that are not the list's white: the
    entries (the first one selected, on the selection colour) or, in an
    empty list, the caret's dotted frame."""
    from PIL import Image
    with Image.open(png) as im:
        im = im.convert("RGB")
        x0, y0 = corner
        return sum(1 for y in range(y0 + box[1], y0 + box[3]) for x in range(x0 + box[0], x0 + box[2])
                   if im.getpixel((x, y)) != (255, 255, 255))


def wait_window(display, name, present=True, tries=30):
    """Whether a window of that name is (or is no longer) shown."""
    for _ in range(tries):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name],
                           env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
        if bool(r.stdout.strip()) == present:
            return True
        time.sleep(0.5)
    return False


xvfb, display = start_xvfb(95)
editor = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    xenv = dict(os.environ, DISPLAY=display)

    def xdo(*args):
        subprocess.run(["xdotool"] + list(args), env=xenv, timeout=60)
        time.sleep(1)

    def join_list(name):
        """Database > Table Joins; the screenshot, the dialog's corner and
        the marked pixels of its list."""
        xdo("key", "alt+d")
        xdo("key", "j")
        if not wait_window(display, "Table Joins"):
            fail("Database > Table Joins showed no join list (%s)" % name)
        png, corner = shot(name)
        return corner, marked_in(png, corner, LIST_BOX)

    def shot(name):
        png = out_png[:-4] + "_" + name + ".png"
        time.sleep(1)
        screenshot(display, png)
        corner = caption_corner(png)
        if corner is None:
            fail("no active dialog in the screenshot " + png)
        return png, corner

    wine.server_down()
    prepare_editor(wine, bindir, env)
    folder = tempfile.mkdtemp(prefix="wx_joins_")
    book = os.path.join(folder, "people.xls")
    wb = xlwt.Workbook()
    sheet = wb.add_sheet("People")
    for r, row in enumerate([("First", "Last", "City"), ("Ann", "Archer", "Oslo"), ("Bob", "Baker", "Rome")]):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    wb.save(book)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    _, child_output = wine.run([os.path.join(bindir, "editor_app_tests.exe"),
                                "--gtest_filter=EditorDatabasePaneChild.*"],
                               dict(env, WX_PANE_FILE=windows_path(book)), timeout=400)
    m = re.search(r"^GRID (-?\d+) (-?\d+) (\d+) (\d+)", child_output, re.M)
    if not m:
        fail("the database pane's grid was not found:\n" + child_output)
    gx, gy = int(m.group(1)), int(m.group(2))
    # The grid takes the activation: the Database menu is the window's menu.
    xdo("mousemove", str(gx + 120), str(gy + 30), "click", "1")
    _, empty = join_list("empty")
    xdo("key", "alt+a")
    if not wait_window(display, "New Combined Field"):
        fail("Add showed no combined-field editor")
    xdo("type", "--delay", "60", "[First] [Last]")
    _, ed = shot("editor")
    xdo("mousemove", str(ed[0] + EDITOR_OK[0]), str(ed[1] + EDITOR_OK[1]), "click", "1")
    if not wait_window(display, "New Combined Field", present=False):
        fail("OK did not close the combined-field editor (the expression was refused?)")
    png, corner = shot("added")
    added = marked_in(png, corner, LIST_BOX)
    xdo("mousemove", str(corner[0] + LIST_OK[0]), str(corner[1] + LIST_OK[1]), "click", "1")
    if not wait_window(display, "Table Joins", present=False):
        fail("OK did not close the join list")
    _, again = join_list("again")
    xdo("key", "Escape")
    print("marked pixels in the join list: empty %d, after Add %d, opened again %d" % (empty, added, again))
    if empty > 600:
        problems.append("the new label's join list is not empty (%d marked pixels)" % empty)
    if added < 1500:
        problems.append("the added combined field does not show in the list (%d marked pixels)" % added)
    if abs(again - added) > 100:
        problems.append("the join list opened again differs from the confirmed one (%d, %d)" % (added, again))
finally:
    end_display(wine, xvfb, editor, wait=10)
    if editor is not None:
        boxes = [line for line in editor.stdout.read().decode(errors="replace").splitlines() if "message box 176" in line]
        if boxes:
            problems.append("messages: " + "; ".join(boxes))

if problems:
    fail("; ".join(problems))
print("screenshots: %s_*.png" % out_png[:-4])
