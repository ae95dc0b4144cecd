#!/usr/bin/python3
"""The print preview's Exit button and the main window's close box in the
real label editor under Xvfb, with a changed label, as a user meets them
(on ./run.sh's printers, tools/wine/run-printers.sh). A helper of the app
layer's test program (suite EditorPreviewChild) reports what the check
cannot see from outside: whether the main window is shown, how many label
windows it holds, and where the preview bar's buttons are.

1. A rectangle is dragged onto the new label (it is changed now).
2. File > Print Preview: every button of the bar shows its picture and its
   caption whole, with the main window restored and maximised, and without
   the add-in the bar leaves out its two add-in controls. The bar's Exit
   button: the program asks whether to save the label. Cancel: the preview
   has ended, the main window is shown with its label window, and the
   rectangle is still on the page.
3. File > Print Preview again, the main window's close box: the same
   question; Cancel keeps the program and its label as in 2.
4. File > Print Preview, Exit, No: the program ends.

    check_preview_exit.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import re
import subprocess
import sys
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, close_window, end_display, fail, find_window, screenshot, start_xvfb,  # noqa: E402
                      wait_for, xdotool)

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
prints = os.path.join(out_dir, "prints")
# The save question is the program's own message box, captioned with the
# program's title alone (older builds: the program file's name); the main
# window names its label after the title.
QUESTION = "^(Wexly Label Editor|Wxedit42)$"
# The preview bar's picture buttons, and those of them with a caption.
PICTURED = [3550, 58116, 3552, 3553, 3557, 58117, 58118, 3555, 58112, 3551]
CAPTIONED = [3550, 3552, 3557, 3555, 58112, 3551]


def shot(name):
    png = os.path.join(out_dir, name)
    screenshot(display, png)
    return png


def report(env):
    """The helper's report: (main shown, label windows, preview shown, the
    bar's buttons by id as (x, y, width, height))."""
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorPreviewChild.Report"],
                            env, timeout=300)
    if code != 0:
        fail("the helper failed:\n" + output)
    m = re.search(r"^MAIN (\d) \d", output, re.M)
    n = re.search(r"^LABELS (\d+)", output, re.M)
    p = re.search(r"^PREVIEW (\d)", output, re.M)
    if not (m and n and p):
        fail("the helper's report is incomplete:\n" + output)
    bar = {int(g[0]): (g[1] == "1",) + tuple(map(int, g[2:])) for g in
           re.findall(r"^BAR (-?\d+) ([01]) (-?\d+) (-?\d+) (\d+) (\d+)", output, re.M)}
    return m.group(1) == "1", int(n.group(1)), p.group(1) == "1", bar


def view_rect(env):
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"),
                             "--gtest_filter=EditorMenuChild.ChooseRectangleTool"], env, timeout=300)
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", output, re.M)
    if code != 0 or m is None:
        fail("the label view was not found:\n" + output)
    return tuple(map(int, m.groups()))


def dark_pixels(png, box):
    with Image.open(png) as im:
        return sum(1 for p in im.convert("RGB").crop(box).getdata() if sum(p) < 300)


def main_window():
    """The main window's X window (the start-up splash has the program's
    name as well, without a label)."""
    win = find_window(env, r"^Wexly Label Editor - \[", 100)
    if win is None:
        shot("no_main_window.png")
        fail("the main window with its label is not on the screen")
    return win


def open_preview(step):
    xdotool(env, "windowfocus", main_window(), check=False)
    xdotool(env, "key", "Escape", check=True)
    xdotool(env, "sleep", "0.3", "key", "alt+f", check=True)
    xdotool(env, "sleep", "0.5", "key", "v", check=True)
    for _ in range(10):
        shown, labels, preview, bar = report(env)
        if preview and bar.get(3551, (False,))[0]:
            return bar
        time.sleep(1)
    shot("%s_no_preview.png" % step)
    fail("%s: File > Print Preview showed no preview with an Exit button" % step)


def click_button(bar, nID):
    _, x, y, w, h = bar[nID]
    xdotool(env, "mousemove", str(x + w // 2), str(y + h // 2), "click", "1", check=True)


def dark(p):
    return sum(p) < 300


def check_bar(step, what, bar):
    """The bar as a user sees it: every button shows its picture (and its
    caption, not cut off at the button's right edge); without the add-in the
    add-in's two controls are left out."""
    png = shot("%s_bar_%s.png" % (step, what))
    found = []
    for nID in (3554, 3556):
        if nID not in bar or bar[nID][0]:
            found.append("control %d is %s" % (nID, "missing" if nID not in bar else "shown without the add-in"))
    with Image.open(png) as im:
        im = im.convert("RGB")
        for nID in PICTURED:
            if nID not in bar or not bar[nID][0]:
                found.append("button %d is not shown" % nID)
                continue
            _, x, y, w, h = bar[nID]
            n = sum(1 for yy in range(y + 3, y + h - 3) for xx in range(x + 3, x + w - 3)
                    if dark(im.getpixel((xx, yy))))
            if n < 15:
                found.append("button %d is blank" % nID)
            if nID in CAPTIONED:
                # The caption ends inside the button: nothing dark in the
                # last columns before its right frame.
                n = sum(1 for yy in range(y + 4, y + h - 4) for xx in range(x + w - 7, x + w - 4)
                        if dark(im.getpixel((xx, yy))))
                if n:
                    found.append("the caption of button %d is cut off" % nID)
    what = what.replace("_", " ")
    if found:
        fail("%s: the preview bar with the main window %s: %s (%s)" % (step, what, "; ".join(found), png))
    print("%s: the preview bar with the main window %s shows its buttons" % (step, what))


def show_main(command, want):
    code, output = wine.run([os.path.join(bindir, "editor_app_tests.exe"),
                             "--gtest_filter=EditorPreviewChild." + command], env, timeout=300)
    if code != 0:
        fail("the main window could not be %s:\n%s" % (want, output))
    shown, labels, preview, bar = report(env)
    if not preview:
        fail("the preview ended when the main window was %s" % want)
    return bar


def expect_question(step, how):
    if find_window(env, QUESTION, 100) is None:
        shot("%s_no_question.png" % step)
        fail("%s: %s with a changed label asked nothing (the program %s)" %
             (step, how, "ended" if editor.poll() is not None else "went on"))
    shot("%s_question.png" % step)


def expect_kept(step, how):
    """After Cancel: the preview has ended, the window is shown, the label
    window and its rectangle are there."""
    wait_for(lambda: find_window(env, QUESTION, 1) is None, 20, 0.5)
    time.sleep(2)
    png = shot("%s_cancelled.png" % step)
    if editor.poll() is not None:
        fail("%s: Cancel after %s ended the program" % (step, how))
    shown, labels, preview, _ = report(env)
    if not shown:
        fail("%s: after %s and Cancel the main window is hidden (%s)" % (step, how, png))
    if preview:
        fail("%s: after %s and Cancel the preview is still open (%s)" % (step, how, png))
    if labels != 1:
        fail("%s: after %s and Cancel the main window holds %d label windows, not 1 (%s)" % (step, how, labels, png))
    n = dark_pixels(png, box)
    if n < before + 200:
        fail("%s: after %s and Cancel the rectangle is gone from the label (%d dark pixels, %d before; %s)" %
             (step, how, n, before, png))
    print("%s: %s asked; Cancel kept the window, its label and the rectangle" % (step, how))


xvfb, display = start_xvfb(232)
env = dict(os.environ, DISPLAY=display)
env.pop("WX_MSGBOX_AUTO", None)  # the save question is answered here
log = open(os.path.join(out_dir, "editor.log"), "w")
editor = None
try:
    wine.server_down()
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-printers.sh"), arch, prefix, bindir, prints,
                        "--display"], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("the label printers cannot be installed: " + r.stdout + r.stderr)
    key_path = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    for name, value in (("StartAction", "1"), ("ViewZoom", "1000"), ("EditText", "1")):
        wine.must(["reg", "add", key_path, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], "reg add " + name, env)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=log, stderr=subprocess.STDOUT)
    # 1. A rectangle makes the label a changed one.
    vx, vy, vw, vh = view_rect(env)
    box = (vx + 190, vy + 140, vx + 370, vy + 250)
    before = dark_pixels(shot("1_new_label.png"), box)
    xdotool(env, "mousemove", str(vx + 200), str(vy + 150), "mousedown", "1", check=True)
    for x, y in ((250, 180), (300, 210), (350, 230)):
        xdotool(env, "sleep", "0.2", "mousemove", str(vx + x), str(vy + y), check=True)
    xdotool(env, "sleep", "0.2", "mouseup", "1", check=True)
    time.sleep(1)
    if dark_pixels(shot("1_rectangle.png"), box) < before + 200:
        fail("the dragged rectangle is not on the label")

    # 2. The preview's bar, restored, maximised and restored again; then
    # Exit in the preview, Cancel.
    bar = open_preview("2")
    check_bar("2", "restored", bar)
    check_bar("2", "maximised", show_main("MaximiseMain", "maximised"))
    bar = show_main("RestoreMain", "restored")
    check_bar("2", "restored_again", bar)
    click_button(bar, 3551)
    expect_question("2", "the preview's Exit")
    xdotool(env, "key", "Escape", check=True)
    expect_kept("2", "the preview's Exit")

    # 3. The close box while the preview shows, Cancel.
    open_preview("3")
    close_window(env, main_window())
    expect_question("3", "the close box during the preview")
    xdotool(env, "key", "Escape", check=True)
    expect_kept("3", "the close box during the preview")

    # 4. Exit in the preview, No: the program ends.
    bar = open_preview("4")
    click_button(bar, 3551)
    expect_question("4", "the preview's Exit")
    xdotool(env, "key", "n", check=True)
    if not wait_for(lambda: editor.poll() is not None, 60, 1):
        shot("4_not_ended.png")
        fail("4: Exit and No did not end the program")
    print("4: Exit and No ended the program")
finally:
    end_display(wine, xvfb, editor, wait=30)
    log.close()
print("1 passed, 0 failed")
