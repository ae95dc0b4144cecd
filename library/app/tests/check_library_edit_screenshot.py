#!/usr/bin/python3
"""Works in the label library program WxLib20 under Xvfb as a user does,
with the mouse and the keyboard (xdotool), takes screenshots with
ImageMagick's `import` and reads the library's index and a backup file with
Python's sqlite3:

    check_library_edit_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

On the library the screenshot helpers prepare (folders Shop and Events under
All Items, the green Badge.bmp in Shop) the item's context menu cuts it, the
Edit menu pastes it into Events and undoes that, the item is dragged from
the list onto Events in the folder tree, and File > Back Up Folder writes
Events into a backup file. After each step the index must hold the item in
the expected folder, and the screenshots must show the green picture where
it went.
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import time

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, end_display, ended, fail, pixels, screenshot, start_xvfb,  # noqa: E402
                      window_rects)

wine = Prefix(arch, prefix, display=True)
GREEN = (20, 140, 60)
SHOP, EVENTS = 100, 101


def near(p, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def xdo(display, *args, wait=1.5):
    subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display), check=True)
    time.sleep(wait)


def badge_folders(index):
    """The folder ids of Badge.bmp's rows in the library index."""
    db = sqlite3.connect("file:%s?mode=ro" % index, uri=True)
    try:
        return sorted(r[0] for r in db.execute("SELECT FOLDERID FROM ContentsLibrary WHERE VFILENAME='Badge.bmp'"))
    finally:
        db.close()


xvfb, display = start_xvfb(72)
os.makedirs(out_dir, exist_ok=True)
program = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1", WXLIB_SHOT_DIR=r"C:\libshot")
    wine.server_down()
    wine.must([os.path.join(bindir, "library_printer_wine_tests.exe"), "--gtest_filter=LibWinePrinterSetup.*"],
              "the transfer printers cannot be installed", env)
    shutil.rmtree(wine.drive_c(r"C:\libshot"), ignore_errors=True)
    wine.must([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.PrepareLibrary"],
              "the library cannot be prepared", env)
    index = wine.drive_c(r"C:\libshot\base\library.idx")
    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe"), "/lib"]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, text = wine.run([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.ReportWindow"],
                       dict(env, WXLIB_SHOT_BUTTONS="4"))
    v = window_rects(text, ("WINDOW", "TREE", "LIST"))
    _, tx, ty, _, _ = v["TREE"]
    _, lx, ly, _, _ = v["LIST"]
    # Tree rows are 16 pixels apart: Library, All Items, then its folders.
    expand = (tx + 11, ty + 25)
    shop = (tx + 69, ty + 41)
    events = (tx + 73, ty + 57)
    first_item = (lx + 71, ly + 53)
    if badge_folders(index) != [SHOP]:
        fail("the prepared library does not hold Badge.bmp in Shop: %s" % badge_folders(index))

    def shot(name, where, colour, present, what):
        png = os.path.join(out_dir, name)
        for attempt in range(4):
            if attempt:
                time.sleep(2)
            screenshot(display, png)
            if any(near(p, colour) for p in pixels(png, v[where])) == present:
                return
        problems.append("%s (screenshot %s)" % (what, png))

    def index_holds(folders, what):
        for _ in range(20):
            if badge_folders(index) == folders:
                return
            time.sleep(0.5)
        problems.append("%s: Badge.bmp is in folders %s, not %s" % (what, badge_folders(index), folders))

    xdo(display, "mousemove", *map(str, expand), "click", "1")
    xdo(display, "mousemove", *map(str, shop), "click", "1")
    # The context menu of the item; Cut.
    xdo(display, "mousemove", *map(str, first_item), "click", "3")
    screenshot(display, os.path.join(out_dir, "edit_context_menu.png"))
    xdo(display, "key", "t")
    # Events, then Edit > Paste.
    xdo(display, "mousemove", *map(str, events), "click", "1")
    xdo(display, "key", "alt+e")
    xdo(display, "key", "p", wait=2.5)
    index_holds([EVENTS], "cut and pasted into Events")
    shot("edit_pasted.png", "LIST", GREEN, True, "the pasted item is not shown in Events")
    # Edit > Undo: back in Shop, Events empty.
    xdo(display, "key", "alt+e")
    xdo(display, "key", "u", wait=2.5)
    index_holds([SHOP], "undone")
    shot("edit_undone.png", "LIST", GREEN, False, "Events still shows the item after the undo")
    # Dragged from Shop's list onto Events in the tree.
    xdo(display, "mousemove", *map(str, shop), "click", "1")
    xdo(display, "mousemove", *map(str, first_item), "mousedown", "1", wait=0.3)
    for step in ((first_item[0] + 5, first_item[1] + 7), (lx - 70, events[1] + 4), (events[0] + 40, events[1] + 2),
                 (events[0] + 10, events[1])):
        xdo(display, "mousemove", *map(str, step), wait=0.3)
    screenshot(display, os.path.join(out_dir, "edit_dragging.png"))
    xdo(display, "mouseup", "1", wait=2.5)
    index_holds([EVENTS], "dragged onto Events")
    shot("edit_dropped.png", "LIST", GREEN, False, "Shop still shows the dragged item")
    # Both modes: File > Back Up Folder on Events.
    xdo(display, "key", "alt+m")
    xdo(display, "key", "b", wait=3)
    xdo(display, "mousemove", *map(str, events), "click", "1")
    backup = wine.drive_c(r"C:\libshot\events.pld")
    xdo(display, "key", "alt+f")
    xdo(display, "key", "b", wait=3)
    screenshot(display, os.path.join(out_dir, "edit_backup_dialog.png"))
    xdo(display, "type", r"C:\libshot\events.pld", wait=0.5)
    xdo(display, "key", "Return", wait=4)
    if not os.path.exists(backup):
        problems.append("no backup file was written")
    else:
        db = sqlite3.connect("file:%s?mode=ro" % backup, uri=True)
        rows = db.execute("SELECT LOCATION, FOLDERATR, FOLDERID FROM FolderLibrary").fetchall()
        if rows != [("~UnclassifiedFolder\\Events", 0x10000, EVENTS)]:
            problems.append("the backup's folder rows are %s" % (rows,))
        rows = db.execute("SELECT VFILENAME, FILEDATA FROM ContentsLibrary").fetchall()
        with open(wine.drive_c(r"C:\libshot\files\Badge.bmp"), "rb") as f:
            badge = f.read()
        if len(rows) != 1 or rows[0][0] != "Badge.bmp" or bytes(rows[0][1])[24:] != badge:
            problems.append("the backup's item rows are %s" % ([r[0] for r in rows],))
        db.close()
    wine.run([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.CloseWindow"], env)
    if not ended(program, 60):
        problems.append("the program did not end when its window was closed")
finally:
    end_display(wine, xvfb, program)

if problems:
    fail("; ".join(problems))
print("cut, paste, undo, drag and drop and backup worked in WxLib20; screenshots in %s" % out_dir)
