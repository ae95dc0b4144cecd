#!/usr/bin/python3
"""The sheet a user gave a label is the sheet of the next start's new label:
the real label editor under Xvfb (start-up action 1, 25 per cent) shows its
new label's page; a click on the sheet bar's other orientation button turns
it (the page's white area in a screenshot changes from wide to tall or back);
the editor is closed (its question about the changed label answered No), and
"SheetSize" holds the sheet (reg query). Started again, the new label's page
has the turned shape. Without the stored value a third start shows the
printer's own sheet again. A helper of the app layer's test program (suite
EditorSheetChild) reports where the view and the buttons are.

    check_sheet_size_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import re
import subprocess
import sys
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, end_display, ended, fail, prepare_editor, screenshot, start_xvfb,  # noqa: E402
                      wait_for, xdotool)

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
KEY = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"


def reg(env, *args):
    return subprocess.run(wine.command(["reg"] + list(args)), env=env, capture_output=True, text=True)


def stored_sheet(env):
    r = reg(env, "query", KEY, "/v", "SheetSize")
    m = re.search(r"SheetSize\s+REG_SZ\s+(\S+)", r.stdout)
    return m.group(1) if m else None


def main_window(env):
    r = xdotool(env, "search", "--onlyvisible", "--name", "^Wexly Label Editor")
    ids = r.stdout.split()
    return ids[0] if ids else None


def start(env):
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return editor, windows(env)


def windows(env):
    """Where the label view and the orientation buttons are now (the docks
    may have moved them since the last look)."""
    code, text = wine.run([os.path.join(bindir, "editor_app_tests.exe"),
                           "--gtest_filter=EditorSheetChild.PrintViewAndOrientationButtons"], env, timeout=400)
    if code != 0:
        fail("the helper did not find the editor's windows:\n" + text)
    rects = {}
    for name in ("VIEW", "PORTRAIT", "LANDSCAPE"):
        m = re.search(r"^%s (-?\d+) (-?\d+) (\d+) (\d+)" % name, text, re.M)
        if not m:
            fail("the helper did not report %s:\n%s" % (name, text))
        rects[name] = tuple(map(int, m.groups()))
    return rects


def close(env, editor):
    window = main_window(env)
    if window is None:
        fail("the editor's window is gone before it was closed")
    xdotool(env, "key", "--window", window, "alt+F4")
    if not ended(editor, 120):
        fail("the editor did not end after Alt+F4")


def page(env, name):
    """The size of the white page in the view: the bounding box of its white
    pixels (the view shows nothing else white)."""
    view = windows(env)["VIEW"]
    png = os.path.join(out_dir, name + ".png")
    screenshot(env["DISPLAY"], png)
    vx, vy, vw, vh = view
    with Image.open(png) as im:
        px = im.convert("RGB").load()
        white = [(x, y) for y in range(vy, vy + vh, 2) for x in range(vx, vx + vw, 2) if px[x, y] == (255, 255, 255)]
    if not white:
        fail("no white page in the view; see " + png)
    xs, ys = [p[0] for p in white], [p[1] for p in white]
    size = (max(xs) - min(xs), max(ys) - min(ys))
    print("%s: page %d x %d pixels" % (name, size[0], size[1]))
    return size


def click(env, rect):
    x, y, w, h = rect
    xdotool(env, "mousemove", str(x + w // 2), str(y + h // 2))
    time.sleep(0.5)
    xdotool(env, "click", "1")
    time.sleep(2)


def wide(size):
    return size[0] > size[1]


xvfb, display = start_xvfb(162)
editor = None
try:
    # "No" to every question: the changed label is not saved on closing.
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="7")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    reg(env, "add", KEY, "/v", "ViewZoom", "/t", "REG_DWORD", "/d", "250", "/f")
    reg(env, "delete", KEY, "/v", "SheetSize", "/f")

    editor, rects = start(env)
    first = page(env, "sheet_first")
    turned = first
    for button in ("PORTRAIT", "LANDSCAPE"):
        click(env, windows(env)[button])
        turned = page(env, "sheet_turned")
        if wide(turned) != wide(first):
            break
    if wide(turned) == wide(first):
        fail("neither orientation button turned the page (%d x %d)" % first)
    close(env, editor)
    editor = None
    value = stored_sheet(env)
    if value is None:
        fail("closing the edited label stored no SheetSize")
    print("SheetSize stored: " + value)

    editor, rects = start(env)
    again = page(env, "sheet_restart")
    if wide(again) != wide(turned) or abs(again[0] - turned[0]) > 3 or abs(again[1] - turned[1]) > 3:
        fail("the new label after a restart is %d x %d, %d x %d expected" % (again + turned))
    close(env, editor)
    editor = None

    # The control: without the stored sheet the printer's own comes back.
    reg(env, "delete", KEY, "/v", "SheetSize", "/f")
    editor, rects = start(env)
    control = page(env, "sheet_control")
    if wide(control) != wide(first):
        fail("without SheetSize the new label is %d x %d, like the stored sheet" % control)
    print("the stored sheet size is taken at start-up")
finally:
    end_display(wine, xvfb, editor, wait=30)
