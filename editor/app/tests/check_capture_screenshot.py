#!/usr/bin/python3
"""Starts the real label editor under Xvfb, runs its screen capture (a helper
of the app layer's test program, suite EditorCaptureChild, starts it and
later copies the result), drags a rectangle from (100, 100) to (300, 150)
with xdotool, and checks with Pillow that the picture placed on the label is
a bitmap of the desktop it was cut from, in the proportions of the 201 x 51
pixels dragged (the label's copy renders the selection at the view's scale;
the capture's own 201 x 51 DIB is checked by the views layer's tests).

    check_capture_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_BMP
"""
import os
import subprocess
import sys
import threading
import time

from PIL import Image

src, bindir, arch, prefix, out_bmp = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, prepare_editor, start_xvfb, windows_path  # noqa: E402

wine = Prefix(arch, prefix, display=True)


def drag(env, done):
    """Waits for the capture window, then clicks, moves and clicks again."""
    for _ in range(600):
        r = subprocess.run(["xdotool", "search", "--name", "^Capture$"], env=env, capture_output=True, text=True)
        if r.stdout.strip():
            break
        time.sleep(0.1)
    else:
        done.append("the capture window never showed")
        return
    time.sleep(2)
    for args in (["mousemove", "100", "100"], ["click", "1"], ["mousemove", "200", "120"], ["mousemove", "300", "150"],
                 ["click", "1"]):
        subprocess.run(["xdotool"] + args, env=env)
        time.sleep(0.5)
    done.append(None)


xvfb, display = start_xvfb(120)
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    if os.path.exists(out_bmp):
        os.remove(out_bmp)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    done = []
    mouse = threading.Thread(target=drag, args=(env, done))
    mouse.start()
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorCaptureChild.*"],
                            dict(env, WX_CAPTURE_OUT=windows_path(out_bmp)), timeout=400)
    mouse.join(timeout=120)
finally:
    end_display(wine, xvfb, editor, wait=30)

if done and done[0]:
    fail(done[0])
if code != 0 or not os.path.exists(out_bmp):
    fail("the capture helper failed:\n" + output)
with Image.open(out_bmp) as im:
    print("captured picture: %s %dx%d" % (im.mode, im.width, im.height))
    w, h = im.size
    # The same scale on both sides, to a pixel of rounding.
    if w < 50 or abs(w * 51 - h * 201) > 201 + 51:
        fail("the captured picture is %dx%d, not in the proportions of 201x51" % im.size)
    # Cut from the empty desktop: one colour, not the editor's window.
    colours = im.convert("RGB").getcolors(w * h)
    if not colours or max(colours)[0] < w * h * 0.9:
        fail("the picture is not the desktop's plain colour: %s" % (sorted(colours)[-3:] if colours else "none"))
print("1 passed, 0 failed")
