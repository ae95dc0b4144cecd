#!/usr/bin/python3
"""Drives the real label editor under Xvfb as a user would and checks what
the screen shows after each gesture (screenshots taken with ImageMagick's
`import`, read with Pillow). A helper of the app layer's test program
(suite EditorGesturesChild) does, between the gestures, what a menu item or
tool button would do and reports where the label view is on the screen.

- Export: a picture pasted onto the label, then command 32803 posted to the
  main window, and again File > Export chosen with the keyboard (Alt+F, E):
  each time the export dialog is on the screen; Escape closes it.
- Undo: the rectangle tool, a rectangle dragged on the page with the mouse
  (its outline and handles are dark pixels on the white page), then Ctrl+Z
  typed on the keyboard: the page is white there again.
- Zoom: in a window wide enough for a whole A4 page at 100 % (the object
  dock hidden), the page's width on the screen at 1000 per mille is twice
  that at 500.

    check_gestures_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import re
import subprocess
import sys

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, end_display, fail, prepare_editor, screenshot, screenshot_until, start_xvfb,  # noqa: E402
                      wait_for, windows_path)

wine = Prefix(arch, prefix, display=True)
WHITE = (255, 255, 255)
os.makedirs(out_dir, exist_ok=True)


def child(test, env, extra=None):
    """Runs one step of the helper; returns the label view's rectangle."""
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorGesturesChild." + test],
                            dict(env, **(extra or {})), timeout=300)
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", output, re.M)
    if code != 0 or not m:
        fail("helper step %s failed:\n%s" % (test, output))
    return tuple(map(int, m.groups()))


def xdotool(env, *args):
    subprocess.run(["xdotool"] + list(args), env=env, check=True)


def export_dialog_shown(env):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Export$"], env=env, capture_output=True,
                       text=True)
    return r.stdout.strip() != ""


def dark_pixels(png, box):
    with Image.open(png) as im:
        px = im.convert("RGB").crop(box).getdata()
        return sum(1 for p in px if sum(p) < 300)


def red_pixels(png, view):
    vx, vy, vw, vh = view
    with Image.open(png) as im:
        px = im.convert("RGB").crop((vx, vy, vx + vw, vy + vh)).getdata()
        return sum(1 for p in px if p[0] > 150 and p[1] < 80 and p[2] < 80)


def page_width(png, view):
    """The width of the white page in the row 100 pixels into the view, with
    its outline; None when the page runs past the view's right edge."""
    vx, vy, vw, vh = view
    with Image.open(png) as im:
        px = im.convert("RGB").load()
        y = vy + 100
        x = vx
        while x < vx + vw and px[x, y] != WHITE:
            x += 1
        start = x
        while x < vx + vw and px[x, y] == WHITE:
            x += 1
        if x >= vx + vw - 20:
            return None
        return x - start + 2


xvfb, display = start_xvfb(130)
editor = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    picture = os.path.join(out_dir, "picture.bmp")
    im = Image.new("RGB", (120, 80), WHITE)
    im.paste((200, 30, 30), (10, 10, 110, 70))
    im.save(picture)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Export, from the posted command and from the menu.
    view = child("PastePicture", env, {"WX_GESTURE_PICTURE": windows_path(picture)})
    shot = os.path.join(out_dir, "picture.png")
    if screenshot_until(display, shot, lambda png: red_pixels(png, view) < 500, 5):
        fail("the pasted picture is not on the label (%d red pixels; %s)" % (red_pixels(shot, view), shot))
    child("PostExport", env)
    shot = os.path.join(out_dir, "export_posted.png")
    screenshot(display, shot)
    if not export_dialog_shown(env):
        problems.append("command 32803 showed no export dialog (%s)" % shot)
    xdotool(env, "key", "Escape")
    if not wait_for(lambda: not export_dialog_shown(env), 50, 0.1):
        problems.append("Escape did not close the export dialog")
    vx, vy, vw, vh = view
    xdotool(env, "mousemove", str(vx + 400), str(vy + 300), "click", "1")
    xdotool(env, "key", "alt+f")
    xdotool(env, "sleep", "0.5", "key", "e")
    shown = wait_for(lambda: export_dialog_shown(env), 50, 0.1)
    shot = os.path.join(out_dir, "export_menu.png")
    screenshot(display, shot)
    if not shown:
        problems.append("File > Export showed no export dialog (%s)" % shot)
    xdotool(env, "key", "Escape")
    wait_for(lambda: not export_dialog_shown(env), 50, 0.1)

    # A rectangle dragged with the mouse, then Ctrl+Z on the keyboard.
    view = child("ChooseRectangleTool", env)
    vx, vy, vw, vh = view
    box = (vx + 190, vy + 140, vx + 370, vy + 250)
    shot = os.path.join(out_dir, "undo_before.png")
    screenshot(display, shot)
    before = dark_pixels(shot, box)
    xdotool(env, "mousemove", str(vx + 200), str(vy + 150), "mousedown", "1")
    for x, y in ((250, 180), (300, 210), (350, 230)):
        xdotool(env, "sleep", "0.2", "mousemove", str(vx + x), str(vy + y))
    xdotool(env, "sleep", "0.2", "mouseup", "1")
    shot = os.path.join(out_dir, "undo_drawn.png")
    drawn = screenshot_until(display, shot, lambda png: dark_pixels(png, box) < before + 200, 5)
    if drawn:
        problems.append("the dragged rectangle is not on the page (%d dark pixels, %d before; %s)" %
                        (dark_pixels(shot, box), before, shot))
    else:
        print("rectangle drawn: %d dark pixels (%d before)" % (dark_pixels(shot, box), before))
        xdotool(env, "key", "ctrl+z")
        shot = os.path.join(out_dir, "undo_after.png")
        if screenshot_until(display, shot, lambda png: dark_pixels(png, box) != before, 5):
            problems.append("after Ctrl+Z the rectangle is still there (%d dark pixels, %d before; %s)" %
                            (dark_pixels(shot, box), before, shot))
        else:
            print("after Ctrl+Z: %d dark pixels" % dark_pixels(shot, box))

    # The page's width at 500 and 1000 per mille.
    widths = {}
    for zoom in (500, 1000):
        view = child("ApplyZoom", env, {"WX_GESTURE_ZOOM": str(zoom)})
        shot = os.path.join(out_dir, "zoom_%d.png" % zoom)
        screenshot(display, shot)
        widths[zoom] = page_width(shot, view)
        print("zoom %d: page %s pixels wide in a view %d wide" % (zoom, widths[zoom], view[2]))
    if None in widths.values():
        problems.append("the page does not fit in the view: %s" % widths)
    elif abs(widths[1000] - 2 * widths[500]) > 2:
        problems.append("the page is %d pixels wide at 1000 per mille, %d at 500: not twice" %
                        (widths[1000], widths[500]))
finally:
    end_display(wine, xvfb, editor, wait=30)

if problems:
    fail("; ".join(problems))
print("1 passed, 0 failed")
