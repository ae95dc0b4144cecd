#!/usr/bin/python3
"""Chooses Redo and Print Preview in the real label editor under Xvfb as a
user does, from the menu bar with the keyboard and with their keys, and
checks what the screen shows (screenshots taken with ImageMagick's `import`,
read with Pillow). A helper of the app layer's test program (suite
EditorMenuChild) chooses the rectangle tool, reports where the label view is
and whether the print preview's bar is on the screen.

- Redo: a rectangle dragged on the page with the mouse (its outline and
  handles are dark pixels on the white page), Ctrl+Z: the page is white
  there again; Edit > Redo (Alt+E, R): the rectangle is back; Ctrl+Z and
  Ctrl+Y: back again.
- Print Preview: File > Print Preview (Alt+F, V) shows the preview with its
  bar; its Close button ends it and the label view is back.
- Tool bars: a table (Insert > Table, Alt+I, L, OK) selected with Ctrl+A;
  the label view's context menu (Shift+F10: at the view's corner, beside the
  label) offers the
  layout tool bar, and its item (U) shows that bar; View > Toolbars > Layout
  (Alt+V, T, L), chosen while the label view has the focus, hides it again,
  and the strip the bar took looks as it did before the bar came.

    check_menu_commands_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import re
import subprocess
import sys

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, editor_display, end_display, fail, screenshot, screenshot_until, xdotool  # noqa: E402

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)


def child(test, env):
    """Runs one step of the helper; answers its output."""
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorMenuChild." + test],
                            env, timeout=300)
    if code != 0:
        fail("helper step %s failed:\n%s" % (test, output))
    return output


def rect_of(tag, output):
    m = re.search(r"^%s (-?\d+) (-?\d+) (\d+) (\d+)" % tag, output, re.M)
    return tuple(map(int, m.groups())) if m else None


def dark_pixels(png, box):
    with Image.open(png) as im:
        px = im.convert("RGB").crop(box).getdata()
        return sum(1 for p in px if sum(p) < 300)


def bars_shown(env):
    """(picture bar shown, layout bar shown, {id: screen rectangle} of the
    main window's visible children) as the helper sees them."""
    output = child("ReportToolBars", env)
    m = re.search(r"^BARS (\d) (\d)", output, re.M)
    if m is None:
        fail("the helper did not report the tool bars")
    children = {int(c[0]): tuple(map(int, c[1:])) for c in re.findall(r"^CHILD (\d+) (-?\d+) (-?\d+) (\d+) (\d+)", output, re.M)}
    return m.group(1) == "1", m.group(2) == "1", children


def differing_pixels(png_a, png_b, box):
    with Image.open(png_a) as a, Image.open(png_b) as b:
        pa = a.convert("RGB").crop(box).getdata()
        pb = b.convert("RGB").crop(box).getdata()
        return sum(1 for p, q in zip(pa, pb) if p != q)


def preview_shown(env):
    m = re.search(r"^PREVIEW (\d)", child("ReportPreview", env), re.M)
    return m is not None and m.group(1) == "1"


xvfb, display, env = editor_display(wine, bindir, 145)
editor = None
problems = []
try:
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # A rectangle dragged with the mouse, undone, then redone twice.
    view = rect_of("VIEW", child("ChooseRectangleTool", env))
    if view is None:
        fail("the label view was not found")
    vx, vy, vw, vh = view
    box = (vx + 190, vy + 140, vx + 370, vy + 250)
    shot = os.path.join(out_dir, "before.png")
    screenshot(display, shot)
    before = dark_pixels(shot, box)
    xdotool(env, "mousemove", str(vx + 200), str(vy + 150), "mousedown", "1", check=True)
    for x, y in ((250, 180), (300, 210), (350, 230)):
        xdotool(env, "sleep", "0.2", "mousemove", str(vx + x), str(vy + y), check=True)
    xdotool(env, "sleep", "0.2", "mouseup", "1", check=True)

    def drawn(png):
        return None if dark_pixels(png, box) >= before + 200 else "not drawn"

    def white(png):
        return None if dark_pixels(png, box) == before else "still drawn"

    shot = os.path.join(out_dir, "drawn.png")
    if screenshot_until(display, shot, drawn, 5):
        fail("the dragged rectangle is not on the page (%d dark pixels, %d before; %s)" %
             (dark_pixels(shot, box), before, shot))
    for name, keys in (("menu", ["alt+e", "r"]), ("keys", ["ctrl+y"])):
        xdotool(env, "key", "ctrl+z", check=True)
        shot = os.path.join(out_dir, "undone_%s.png" % name)
        if screenshot_until(display, shot, white, 5):
            problems.append("after Ctrl+Z the rectangle is still there (%s)" % shot)
            break
        for key in keys:
            xdotool(env, "sleep", "0.5", "key", key, check=True)
        shot = os.path.join(out_dir, "redone_%s.png" % name)
        if screenshot_until(display, shot, drawn, 5):
            problems.append("Redo by %s (%s) did not bring the rectangle back (%d dark pixels, %d before; %s)" %
                            (name, "+".join(keys), dark_pixels(shot, box), before, shot))
        else:
            print("Redo by %s: %d dark pixels" % (name, dark_pixels(shot, box)))

    # File > Print Preview from the keyboard, then its Close button.
    xdotool(env, "key", "Escape", check=True)
    xdotool(env, "sleep", "0.3", "key", "alt+f", check=True)
    xdotool(env, "sleep", "0.5", "key", "v", check=True)
    shown = preview_shown(env)
    shot = os.path.join(out_dir, "preview.png")
    screenshot(display, shot)
    if not shown:
        problems.append("File > Print Preview showed no preview (%s)" % shot)
    else:
        print("print preview shown")
        close = rect_of("CLOSE", child("ReportPreview", env))
        if close is not None:
            cx, cy, cw, ch = close
            xdotool(env, "mousemove", str(cx + cw // 2), str(cy + ch // 2), "click", "1", check=True)
            if preview_shown(env):
                problems.append("the preview's Close button left the preview open")

    # The layout tool bar from the context menu of a selected table, and
    # hidden again from the View menu while the label view has the focus.
    if bars_shown(env)[1]:
        problems.append("the layout tool bar is shown before it was asked for")
    for keys in (["alt+i"], ["l"], ["Return"], ["Escape"], ["ctrl+a"]):
        xdotool(env, "sleep", "1", "key", *keys, check=True)
    xdotool(env, "sleep", "1.5")
    without_bar = os.path.join(out_dir, "layout_bar_before.png")
    screenshot(display, without_bar)
    xdotool(env, "sleep", "1", "key", "shift+F10", check=True)
    xdotool(env, "sleep", "1.5")
    shot = os.path.join(out_dir, "context_menu.png")
    screenshot(display, shot)
    xdotool(env, "key", "u", check=True)
    xdotool(env, "sleep", "1.5")
    shown = bars_shown(env)
    screenshot(display, os.path.join(out_dir, "layout_bar_shown.png"))
    if not shown[1]:
        problems.append("the context menu's layout tool bar item did not show the layout tool bar (%s)" % shot)
    elif shown[0]:
        problems.append("the context menu's item showed the picture tool bar too")
    else:
        print("the context menu of a table showed the layout tool bar")
        for key in ("alt+v", "t", "l"):
            xdotool(env, "sleep", "0.7", "key", key, check=True)
        xdotool(env, "sleep", "1.5")
        shot = os.path.join(out_dir, "layout_bar_hidden.png")
        screenshot(display, shot)
        if bars_shown(env)[1]:
            problems.append("View > Toolbars > Layout did not hide the layout tool bar (%s)" % shot)
        else:
            print("View > Toolbars > Layout hid it again")
            # The strip the bar took shows again what it showed before the
            # bar came (the bars below it moved back up and are painted
            # there), with no picture of the bar left.
            bx, by, bw, bh = shown[2][59507]
            strip = (bx, by, bx + bw, by + bh)
            changed = differing_pixels(without_bar, shot, strip)
            if changed > bw * bh // 50:
                problems.append("the strip the layout tool bar left %s is not painted again: %d of %d pixels differ "
                                "from %s (%s)" % (strip, changed, bw * bh, without_bar, shot))
            else:
                print("the strip the layout tool bar left is painted again (%d of %d pixels differ)" %
                      (changed, bw * bh))
finally:
    end_display(wine, xvfb, editor, wait=30)

if problems:
    fail("; ".join(problems))
print("1 passed, 0 failed")
