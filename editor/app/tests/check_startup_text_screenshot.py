#!/usr/bin/python3
"""Starts the real label editor under Xvfb with the start-up action 1 (no
start-up dialog) and "EditText" 3, as the options page stores in-place
editing and a text object on new labels: the new label edits a new text
object, so the label view holds the caret (asked with GetGUIThreadInfo by a
helper of the app layer's test program, suite EditorStartupChild); letters
typed then go into that text: the caret moves on, and the letters show in a
screenshot where the page is white otherwise.
Started again with "EditText" 1 (in-place editing only) the new label stays
empty and the view has no caret.

    check_startup_text_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG
"""
import os
import re
import subprocess
import sys

from PIL import Image

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, ended, fail, prepare_editor, screenshot_until, start_xvfb  # noqa: E402

wine = Prefix(arch, prefix, display=True)
KEY = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"


def set_edit_text(env, value):
    r = subprocess.run(wine.command(["reg", "add", KEY, "/v", "EditText", "/t", "REG_DWORD", "/d", str(value), "/f"]),
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("reg add EditText: " + r.stdout + r.stderr)


def start(env):
    return subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def child(env, name):
    code, text = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorStartupChild." + name],
                          env, timeout=400)
    print(text)
    if code != 0:
        fail("EditorStartupChild.%s failed" % name)
    return text


def typed_letters(png, caret, typed, view):
    """None when the letters typed show between the caret's place before
    and after typing, on the page that is white there otherwise, else why
    not."""
    x0, y0, _, h = caret
    x1 = typed[0]
    vx, vy, vw, vh = view
    if not (vx <= x0 < x1 <= vx + vw and vy <= y0 < vy + vh):
        return "the caret (%d to %d, %d) does not lie in the label view" % (x0, x1, y0)
    with Image.open(png) as im:
        px = im.convert("RGB").load()
        dark = [(x, y) for y in range(y0, y0 + h) for x in range(x0 + 1, x1) if sum(px[x, y]) < 300]
    if len(dark) < 20:
        return "no typed letters show between (%d, %d) and (%d, %d)" % (x0, y0, x1, y0 + h)
    print("%d dark pixels of the typed letters between x %d and %d" % (len(dark), x0, x1))
    return None


def rect(text, tag):
    m = re.search(r"^%s (-?\d+) (-?\d+) (\d+) (\d+)" % tag, text, re.M)
    if not m:
        fail("the helper did not report %s" % tag)
    return tuple(map(int, m.groups()))


xvfb, display = start_xvfb(160)
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    set_edit_text(env, 3)
    editor = start(env)
    text = child(env, "NewLabelEditsATextObject")
    caret, typed, view = rect(text, "CARET"), rect(text, "TYPED"), rect(text, "VIEW")
    problem = screenshot_until(display, out_png, lambda png: typed_letters(png, caret, typed, view), 5)
    if problem:
        fail(problem)
    wine.server_down()
    if not ended(editor, 60):
        editor.kill()
    set_edit_text(env, 1)
    editor = start(env)
    child(env, "NewLabelHasNoTextObject")
finally:
    end_display(wine, xvfb, editor, wait=30)
