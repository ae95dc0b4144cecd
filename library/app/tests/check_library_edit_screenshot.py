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
it went. The program may be slow on a busy machine, so each key and click
waits (within a bound) for the state it needs: the folder selected, the
list filled, the menu open, the item marked as cut, the index changed.
"""
import os
import re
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


# How long a step may take on a loaded machine before it counts as failed.
STEP_WAIT = 90


class State:
    """What the program shows, as LibScreenshotChild.ReportState reports it."""

    def __init__(self, text):
        m = re.search(r"^STATE (\d+) (\d+) (\d+) (\d+) (\d+) (\d+)\t(.*)$", text, re.M)
        if not m:
            raise ValueError(text)
        self.rows, self.items, self.selected, self.cut, self.menu, self.dialog = map(int, m.groups()[:6])
        self.folder = m.group(7).strip()

    def __str__(self):
        return "folder %r, %d tree rows, %d items (%d selected, %d cut), menu %d, dialog %d" % (
            self.folder, self.rows, self.items, self.selected, self.cut, self.menu, self.dialog)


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

    def state():
        code, text = wine.run([os.path.join(bindir, "library_app_tests.exe"),
                               "--gtest_filter=LibScreenshotChild.ReportState"], env)
        try:
            return State(text) if code == 0 else None
        except ValueError:
            return None

    def await_state(ready, what):
        """Waits until the program's state satisfies ready; fails the test
        with what and the last state when it does not within STEP_WAIT."""
        last = None
        end = time.monotonic() + STEP_WAIT
        while True:
            last = state() or last
            if last is not None and ready(last):
                print("%s: %s" % (time.strftime("%H:%M:%S"), last))
                return last
            if time.monotonic() > end:
                fail("%s within %d s; the program shows %s" % (what, STEP_WAIT, last))
            time.sleep(0.3)

    def index_holds(folders, what):
        end = time.monotonic() + STEP_WAIT
        while badge_folders(index) != folders and time.monotonic() < end:
            time.sleep(0.3)
        if badge_folders(index) != folders:
            problems.append("%s: Badge.bmp is in folders %s, not %s" % (what, badge_folders(index), folders))

    def menu(keys, what):
        """Opens a menu of the menu bar with keys and waits for it."""
        xdo(display, "key", keys, wait=0.3)
        await_state(lambda s: s.menu, "the %s menu did not open" % what)

    def open_folder(point, name, items):
        xdo(display, "mousemove", *map(str, point), "click", "1", wait=0.3)
        await_state(lambda s: s.folder == name and s.items == items and not s.menu,
                    "%s with %d item(s) was not shown after its click" % (name, items))

    rows = await_state(lambda s: True, "the program's state was not reported").rows
    xdo(display, "mousemove", *map(str, expand), "click", "1", wait=0.3)
    await_state(lambda s: s.rows >= rows + 2, "All Items did not expand to Shop and Events")
    open_folder(shop, "Shop", 1)
    # The context menu of the item; Cut.
    xdo(display, "mousemove", *map(str, first_item), "click", "3", wait=0.3)
    await_state(lambda s: s.menu and s.selected == 1, "the item's context menu did not open")
    screenshot(display, os.path.join(out_dir, "edit_context_menu.png"))
    xdo(display, "key", "t", wait=0.3)
    await_state(lambda s: s.cut == 1 and not s.menu, "the item was not cut")
    # Events, then Edit > Paste.
    open_folder(events, "Events", 0)
    menu("alt+e", "Edit")
    xdo(display, "key", "p", wait=0.3)
    index_holds([EVENTS], "cut and pasted into Events")
    await_state(lambda s: s.items == 1 and not s.menu, "the pasted item is not listed in Events")
    shot("edit_pasted.png", "LIST", GREEN, True, "the pasted item is not shown in Events")
    # Edit > Undo: back in Shop, Events empty.
    menu("alt+e", "Edit")
    xdo(display, "key", "u", wait=0.3)
    index_holds([SHOP], "undone")
    await_state(lambda s: s.items == 0 and not s.menu, "Events still lists the item after the undo")
    shot("edit_undone.png", "LIST", GREEN, False, "Events still shows the item after the undo")
    # Dragged from Shop's list onto Events in the tree.
    open_folder(shop, "Shop", 1)
    xdo(display, "mousemove", *map(str, first_item), "mousedown", "1", wait=0.3)
    for step in ((first_item[0] + 5, first_item[1] + 7), (lx - 70, events[1] + 4), (events[0] + 40, events[1] + 2),
                 (events[0] + 10, events[1])):
        xdo(display, "mousemove", *map(str, step), wait=0.3)
    screenshot(display, os.path.join(out_dir, "edit_dragging.png"))
    xdo(display, "mouseup", "1", wait=0.3)
    index_holds([EVENTS], "dragged onto Events")
    await_state(lambda s: s.items == 0, "Shop still lists the dragged item")
    shot("edit_dropped.png", "LIST", GREEN, False, "Shop still shows the dragged item")
    # Both modes: File > Back Up Folder on Events.
    menu("alt+m", "Mode")
    xdo(display, "key", "b", wait=0.3)
    await_state(lambda s: not s.menu, "the Mode menu did not close")
    time.sleep(1)  # the window is laid out again for the mode
    open_folder(events, "Events", 1)
    backup = wine.drive_c(r"C:\libshot\events.pld")
    menu("alt+f", "File")
    xdo(display, "key", "b", wait=0.3)
    await_state(lambda s: s.dialog, "the backup's file dialog did not open")
    time.sleep(1)  # its first paint and the file name box's focus
    screenshot(display, os.path.join(out_dir, "edit_backup_dialog.png"))
    xdo(display, "type", r"C:\libshot\events.pld", wait=0.5)
    xdo(display, "key", "Return", wait=0.3)
    await_state(lambda s: not s.dialog, "the backup's file dialog did not close")
    with open(wine.drive_c(r"C:\libshot\files\Badge.bmp"), "rb") as f:
        badge = f.read()

    def backup_rows():
        """The backup's folder rows and item rows, or None while the file
        is missing or still being written."""
        if not os.path.exists(backup):
            return None
        try:
            db = sqlite3.connect("file:%s?mode=ro" % backup, uri=True)
            try:
                return (db.execute("SELECT LOCATION, FOLDERATR, FOLDERID FROM FolderLibrary").fetchall(),
                        [(r[0], bytes(r[1])) for r in db.execute("SELECT VFILENAME, FILEDATA FROM ContentsLibrary")])
            finally:
                db.close()
        except sqlite3.Error:
            return None

    def backup_complete(found):
        return (found is not None and found[0] == [("~UnclassifiedFolder\\Events", 0x10000, EVENTS)] and
                len(found[1]) == 1 and found[1][0][0] == "Badge.bmp" and found[1][0][1][24:] == badge)

    end = time.monotonic() + STEP_WAIT
    found = backup_rows()
    while not backup_complete(found) and time.monotonic() < end:
        time.sleep(0.5)
        found = backup_rows()
    if found is None:
        problems.append("no backup file was written")
    elif not backup_complete(found):
        problems.append("the backup's folder rows are %s; its item rows are %s" % (found[0], [r[0] for r in found[1]]))
    wine.run([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.CloseWindow"], env)
    if not ended(program, 60):
        problems.append("the program did not end when its window was closed")
finally:
    end_display(wine, xvfb, program)

if problems:
    fail("; ".join(problems))
print("cut, paste, undo, drag and drop and backup worked in WxLib20; screenshots in %s" % out_dir)
