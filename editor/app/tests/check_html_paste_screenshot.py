#!/usr/bin/python3
"""Starts the real label editor under Xvfb and pastes a web page into its
label as a user does: a helper of the app layer's test program (suite
EditorHtmlPasteChild) puts the page on the clipboard as "HTML Format", as a
browser copies it, and xdotool presses Ctrl+V in the editor. The helper then
copies what came onto the label and finds text and table objects in the
copied layout data; the screenshot of the label (html_paste.png) is kept,
and Pillow checks that the table's grid lines are drawn in the view.

    check_html_paste_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import re
import sys
import threading
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, editor_display, end_display, fail, screenshot, start_editor, xdotool  # noqa: E402

wine = Prefix(arch, prefix, display=True)


def paste_later(env, window):
    """Ctrl+V into the editor once the helper has filled the clipboard."""
    time.sleep(4)
    xdotool(env, "windowfocus", "--sync", window)
    xdotool(env, "key", "--clearmodifiers", "ctrl+v")


def dark_pixels(png, rect):
    x, y, w, h = rect
    with Image.open(png) as im:
        crop = im.convert("L").crop((x, y, x + w, y + h))
        return sum(n for n, v in (crop.getcolors(w * h) or []) if v < 96)


os.makedirs(out_dir, exist_ok=True)
xvfb, display, env = editor_display(wine, bindir, 150)
editor = None
problems = []
try:
    editor, window = start_editor(wine, bindir, env)
    child = [os.path.join(bindir, "editor_app_tests.exe")]
    typing = threading.Thread(target=paste_later, args=(env, window))
    typing.start()
    code, output = wine.run(child + ["--gtest_filter=EditorHtmlPasteChild.PutPage"], env, timeout=200)
    typing.join(timeout=60)
    print(output)
    if code != 0:
        fail("the page was not put on the clipboard:\n" + output)
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", output, re.M)
    view = tuple(map(int, m.groups())) if m else None
    time.sleep(2)
    code, output = wine.run(child + ["--gtest_filter=EditorHtmlPasteChild.CopyPasted"], env, timeout=200)
    print(output)
    if code != 0:
        problems.append("the pasted page did not become text and table objects:\n" + output)
    if view is not None:
        # A click on the empty label clears the selection: the screenshot
        # shows the objects themselves.
        xdotool(env, "mousemove", "--sync", str(view[0] + view[2] - 60), str(view[1] + view[3] - 40))
        xdotool(env, "click", "1")
    time.sleep(2)
    shot = os.path.join(out_dir, "html_paste.png")
    screenshot(display, shot)
    if view is not None and dark_pixels(shot, view) < 400:
        problems.append("the label view shows almost nothing dark (%s)" % shot)
finally:
    end_display(wine, xvfb, editor, wait=30)

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
