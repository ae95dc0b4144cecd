#!/usr/bin/python3
"""Drives the object dock of the real label editor under Xvfb as a user
would: on a first start the dock stands at the main window's right edge
with its items drawn (the "Text" item's black T, found with Pillow in a
screenshot); the "Table" item dragged onto the label with the mouse opens
the new table's property sheet there (cancelled, so that the label stays
unchanged and closes without a question), the History tab then clicked;
closing the editor stores the dock's settings, which `reg query` reads back
("ObjIcon" ending with a comma, tab 2), and they survive a second start and
close; on the second start the "Text" item dragged onto the page starts a
new text at the drop point, and typed letters stand to the right of it (the
label is closed without saving).

    check_objdock_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import re
import subprocess
import sys
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, ended, fail, prepare_editor, screenshot, start_xvfb, wait_for  # noqa: E402

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
APP = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2"
KEY = APP + r"\ObjectDock"


def window(env, name):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env, capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


def geometry(env, wid):
    r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True, text=True)
    g = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def xdotool(env, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)


def start(env):
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not wait_for(lambda: window(env, "^Wexly Label Editor") is not None, 300, 0.5):
        fail("the editor's window did not show")
    time.sleep(6)  # start-up completes (the docks build their items)
    return editor


def close(env, editor):
    xdotool(env, "key", "--window", window(env, "^Wexly Label Editor"), "alt+F4")
    if not ended(editor, 120):
        fail("the editor did not end after Alt+F4")


def stored(env):
    r = subprocess.run(wine.command(["reg", "query", KEY]), env=env, capture_output=True, text=True)
    values = dict(re.findall(r"^\s+(\w+)\s+REG_\w+\s+(.*?)\s*$", r.stdout, re.M))
    if not values:
        fail("reg query found no dock settings:\n" + r.stdout + r.stderr)
    return values


def dark(png, box):
    with Image.open(png) as im:
        return sum(1 for p in im.convert("RGB").crop(box).getdata() if sum(p) < 150)


xvfb, display = start_xvfb(110)
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    # A first start: no dock settings, no stored bar state.
    for key in (KEY, APP + r"\Toolbars2\State-Summary"):
        subprocess.run(wine.command(["reg", "delete", key, "/f"]), env=env, capture_output=True)
    editor = start(env)
    x, y, w, h = geometry(env, window(env, "^Wexly Label Editor"))
    # The dock's first item (Text) stands at the top of its list, about
    # 145 pixels left of the window's right edge.
    shot = os.path.join(out_dir, "objdock_first.png")
    screenshot(display, shot)
    tx, ty = x + w - 145, y + 170
    if dark(shot, (tx - 25, ty - 20, tx + 25, ty + 10)) < 20:
        fail("no item of the object dock is drawn near (%d, %d); see %s" % (tx, ty, shot))
    # Table is the fifth item of the first column (after Text, Arranged
    # Text, Barcode and Frame: the file printer allows barcodes); dragged
    # onto the page.
    sx, sy = tx, ty + 4 * 72 + 6
    xdotool(env, "mousemove", sx, sy)
    time.sleep(1)
    xdotool(env, "mousedown", "1")
    for px, py in ((sx - 8, sy - 4), (sx - 30, sy - 12), (sx - 120, sy - 40), (x + 330, y + 320), (x + 300, y + 300)):
        xdotool(env, "mousemove", px, py)
        time.sleep(0.3)
    screenshot(display, os.path.join(out_dir, "objdock_drag.png"))
    xdotool(env, "mouseup", "1")
    if not wait_for(lambda: window(env, "^Properties for Table$") is not None, 40, 0.5):
        screenshot(display, os.path.join(out_dir, "objdock_nodrop.png"))
        fail("the dropped table's property sheet did not open")
    xdotool(env, "key", "Escape")
    time.sleep(2)
    # The History tab: the last of the three at the dock's foot.
    xdotool(env, "mousemove", x + w - 45, y + h - 22)
    xdotool(env, "click", "1")
    time.sleep(2)
    screenshot(display, os.path.join(out_dir, "objdock_history.png"))
    close(env, editor)
    first = stored(env)
    if not first.get("ObjIcon", "").endswith(",") or first.get("TabNumber") != "0x2":
        fail("stored dock settings: %s" % first)
    if first.get("ObjShow") != "0x7fff" or first.get("ObjAllCount") != "0xf":
        fail("stored dock settings: %s" % first)
    # A second start and close keep them. On the way the "Text" item is
    # dragged onto the page: typing starts in the new text at the drop point
    # and the typed letters stand to the right of it (the label is then
    # closed without saving).
    env_no = dict(env, WX_MSGBOX_AUTO="7")
    editor = start(env_no)
    restart = os.path.join(out_dir, "objdock_restart.png")
    screenshot(display, restart)
    dx, dy = x + 200, y + 300
    # The Objects tab (the first at the dock's foot) shows the items again.
    xdotool(env, "mousemove", x + w - 150, y + h - 22)
    xdotool(env, "click", "1")
    time.sleep(2)
    xdotool(env, "mousemove", tx, ty)
    time.sleep(1)
    xdotool(env, "mousedown", "1")
    for px, py in ((tx - 8, ty + 4), (tx - 30, ty + 12), (tx - 120, ty + 60), (dx + 30, dy + 10), (dx, dy)):
        xdotool(env, "mousemove", px, py)
        time.sleep(0.3)
    xdotool(env, "mouseup", "1")
    time.sleep(2)
    xdotool(env, "type", "--delay", "150", "WWWW")
    # The pointer goes out of the way of the letters.
    xdotool(env, "mousemove", x + 20, y + h - 40)
    time.sleep(2)
    typed = os.path.join(out_dir, "objdock_text_typed.png")
    screenshot(display, typed)
    right_box, left_box = (dx - 2, dy - 30, dx + 110, dy + 40), (dx - 150, dy - 30, dx - 4, dy + 40)
    right = dark(typed, right_box) - dark(restart, right_box)
    left = dark(typed, left_box) - dark(restart, left_box)
    if right < 40 or left > 10:
        fail("the text dropped at (%d, %d) does not start there: %d new dark pixels right of it, %d left of it; see %s"
             % (dx, dy, right, left, typed))
    print("the dropped text starts at the drop point (%d dark pixels right, %d left)" % (right, left))
    xdotool(env, "key", "Escape")
    time.sleep(1)
    # Back to the History tab, which the first start stored.
    xdotool(env, "mousemove", x + w - 45, y + h - 22)
    xdotool(env, "click", "1")
    time.sleep(2)
    close(env, editor)
    second = stored(env)
    if second != first:
        fail("the dock's settings changed over a restart: %s, then %s" % (first, second))
    print("object dock settings stored and kept:", first)
finally:
    end_display(wine, xvfb, editor, wait=30)
