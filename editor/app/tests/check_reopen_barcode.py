#!/usr/bin/python3
"""A label with a barcode made, saved, and opened again in the real label
editor under Xvfb, on ./run.sh's printers (tools/wine/run-printers.sh; the
default printer's medium is a 62 mm x 100 mm label), driven with the mouse
and keys as a user does.

    check_reopen_barcode.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

1. The new label is drawn at its medium's size (62 x 100 mm at 50 per cent:
   117 x 189 screen pixels); the sheet bar's landscape button turns it
   (189 x 117) without changing the medium, the portrait button turns it
   back.
2. Insert > Barcode, data "ABC123", OK; Ctrl+S saves it (No to the library
   question); the editor is closed.
3. The editor starts again; its start-up label and a second new one are
   closed, so no label is open; Ctrl+O opens the saved file. The label
   window opens maximised (the title is "Wexly Label Editor - [name]"), the
   drawing tool bar is enabled, the barcode's bars are in the view, and a
   double click on them opens the barcode's property sheet.
4. Ctrl+P prints it: ghostscript renders the print, zbarimg reads
   "CODE-39:ABC123" from it.
5. Closed, the label goes through automation as another program drives it
   (export_again.vbs in Wine's script host): exported as a label (Export 0),
   that export opened and exported again; olefile finds both exports' main
   streams the same, with the barcode's data.
Screenshots and the print go to OUT_DIR.
"""
import glob
import os
import subprocess
import sys
import time

import olefile

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, close_window, end_display, fail, find_window, pixels, press, screenshot, start_xvfb,  # noqa: E402
                      wait_for, windows_path, xdotool)
from winetest import type_text as winetest_type_text  # noqa: E402

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
label_path = os.path.join(out_dir, "reopen.lbl")
prints = os.path.join(out_dir, "prints")
DATA = "ABC123"
# Where a fresh prefix puts things on its 1024 x 768 desktop: the view's
# area, the sheet bar's orientation buttons, the drawing tool bar's
# rounded-rectangle button (red when enabled) and select tool, and the
# barcode sheet's data box and, for an existing barcode, Cancel button.
VIEW = (1, 48, 152, 500, 350)
PORTRAIT_BUTTON, LANDSCAPE_BUTTON = (86, 101), (108, 101)
ROUNDRECT_BUTTON = (1, 6, 225, 24, 40)
DATA_BOX = (209, 134)
SELECT_TOOL = (16, 80)
SHEET_CANCEL = (369, 438)


def shot(name):
    png = os.path.join(out_dir, name)
    screenshot(display, png)
    return png


def white(p):
    return p[0] > 245 and p[1] > 245 and p[2] > 245


def page_size(png):
    """The usual longest white run across and down the view: the page's
    width and length on the screen."""
    _, x, y, w, h = VIEW
    data = pixels(png, VIEW)

    def longest(cells):
        best = run = 0
        for c in cells:
            run = run + 1 if white(c) else 0
            best = max(best, run)
        return best

    def usual(runs):
        # The page gives most of the long runs; a tool tip or a white
        # control crossing a few rows does not.
        runs = [n for n in runs if n >= 40]
        return max(set(runs), key=runs.count) if runs else 0

    across = usual(longest(data[r * w:(r + 1) * w]) for r in range(0, h, 2))
    down = usual(longest(data[c::w]) for c in range(0, w, 2))
    return across, down


def expect_page(name, want, what):
    got = None
    for _ in range(5):
        got = page_size(shot(name))
        if all(abs(g - e) <= 5 for g, e in zip(got, want)):
            print("%s: the page is %d x %d pixels" % (what, got[0], got[1]))
            return
        time.sleep(2)
    fail("%s: the page is %d x %d pixels on the screen, not about %d x %d (62 mm x 100 mm at 50 per cent)"
         % (what, got[0], got[1], want[0], want[1]))


def dark(p):
    return sum(p) < 200


def bars(png):
    """The most dark runs along one row of the view, and a point on that row
    inside the bars."""
    _, x, y, w, h = VIEW
    data = pixels(png, VIEW)
    best, where = 0, None
    for row in range(h):
        line = data[row * w:(row + 1) * w]
        starts = [i for i, p in enumerate(line) if dark(p) and (i == 0 or not dark(line[i - 1]))]
        if len(starts) > best:
            best, where = len(starts), (x + starts[len(starts) // 2], y + row)
    return best, where


def window(name, tries=300):
    return find_window(env, name, tries)


def title(win):
    return xdotool(env, "getwindowname", win).stdout.strip()


def main_window():
    return window("^Wexly Label Editor( - |$)", 600)


def click(point, button="1", repeat="1"):
    xdotool(env, "mousemove", str(point[0]), str(point[1]))
    time.sleep(0.3)
    xdotool(env, "click", "--repeat", repeat, "--delay", "120", button)


def key(*keys):
    press(env, *keys)


def type_text(text):
    winetest_type_text(env, text)


def start_editor():
    p = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                         stdout=log, stderr=subprocess.STDOUT)
    win = main_window()
    if win is None:
        shot("no_editor.png")
        fail("the editor's main window never showed")
    time.sleep(4)
    return p, win


xvfb, display = start_xvfb(120)
env = dict(os.environ, DISPLAY=display)
env.pop("WX_MSGBOX_AUTO", None)
log = open(os.path.join(out_dir, "editor.log"), "w")
editor = None
try:
    wine.server_down()  # a desktop left from an earlier display would not draw here
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-printers.sh"), arch, prefix, bindir, prints, "--display"],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("the label printers cannot be installed: " + r.stdout + r.stderr)
    key_path = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    for name, value in (("StartAction", "1"), ("ViewZoom", "500")):
        wine.must(["reg", "add", key_path, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], "reg add " + name, env)
    for old in [label_path] + glob.glob(os.path.join(prints, "*.ps")):
        os.remove(old) if os.path.exists(old) else None

    # 1. The new label's size, turned and back.
    editor, main = start_editor()
    expect_page("1_new_label.png", (117, 189), "new label")
    click(LANDSCAPE_BUTTON)
    time.sleep(2)
    expect_page("1_landscape.png", (189, 117), "landscape")
    click(PORTRAIT_BUTTON)
    time.sleep(2)
    expect_page("1_portrait.png", (117, 189), "portrait again")

    # 2. A barcode, saved.
    key("alt+i", "b")
    sheet = window("Properties for Barcode")
    if sheet is None:
        shot("2_no_sheet.png")
        fail("Insert > Barcode opened no property sheet")
    click(DATA_BOX)
    type_text(DATA)
    key("Return")
    time.sleep(2)
    n, _ = bars(shot("2_barcode.png"))
    if n < 12:
        fail("the inserted barcode shows %d bars, not at least 12" % n)
    key("ctrl+s")
    if window("Save As") is None:
        shot("2_no_save_dialog.png")
        fail("Ctrl+S showed no save dialog")
    type_text(windows_path(label_path))
    key("Return")
    question = window("^Wexly Label Editor$", 100)  # its message boxes carry the program's title
    if question is not None:
        shot("2_library_question.png")
        key("n")
    if not wait_for(lambda: os.path.exists(label_path), 30, 0.5):
        fail("the label was not saved to " + label_path)
    close_window(env, main_window())
    if not wait_for(lambda: editor.poll() is not None, 60, 1):
        shot("2_not_closed.png")
        fail("the editor did not end when closed")

    # 3. Started again, every label closed, the file opened.
    editor, main = start_editor()
    key("ctrl+n")
    time.sleep(2)
    key("ctrl+F4", "ctrl+F4")
    time.sleep(1)
    if "[" in title(main_window()):
        shot("3_labels_left.png")
        fail("the labels did not close: " + title(main_window()))
    key("ctrl+o")
    if window("^Open$") is None:
        shot("3_no_open_dialog.png")
        fail("Ctrl+O showed no open dialog")
    type_text(windows_path(label_path))
    key("Return")
    time.sleep(4)
    png = shot("3_reopened.png")
    name = title(main_window())
    if name != "Wexly Label Editor - [reopen.lbl]":
        fail("the opened label's window is not maximised: the title reads %r" % name)
    red = [p for p in pixels(png, ROUNDRECT_BUTTON) if p[0] >= 100 and p[1] < 60 and p[2] < 60]
    if not red:
        fail("the drawing tool bar is disabled after the label opened (its rounded-rectangle button is grey)")
    n, where = 0, None
    for _ in range(5):
        n, where = bars(png)
        if n >= 12:
            break
        time.sleep(2)
        png = shot("3_reopened.png")
    if n < 12:
        fail("the opened label's barcode shows %d bars, not at least 12" % n)
    print("the opened label is maximised, its tools enabled, its barcode drawn with %d bars" % n)
    click(SELECT_TOOL)  # a new label may have left the text tool current
    click(where, repeat="2")
    props = window("Properties for Barcode", 100)
    if props is None:
        shot("3_no_properties.png")
        fail("a double click on the opened barcode did not open its properties")
    shot("3_properties.png")
    click(SHEET_CANCEL)
    if not wait_for(lambda: window("Properties for Barcode", 1) is None, 20, 0.5):
        shot("3_properties_left.png")
        fail("the barcode's properties did not close with Cancel")

    # 4. Printed, read back.
    key("ctrl+p")
    if window("^Print$") is None:
        shot("4_no_print_dialog.png")
        fail("Ctrl+P showed no print dialog")
    key("Return")
    jobs = []
    wait_for(lambda: jobs.extend(glob.glob(os.path.join(prints, "*.ps"))) or jobs, 60, 1)
    if not jobs:
        fail("the print made no job in " + prints)
    time.sleep(2)
    page = os.path.join(out_dir, "4_print.png")
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r300",
                    "-sOutputFile=" + page, jobs[0]], check=True)
    r = subprocess.run(["zbarimg", "-q", "--raw", "-Scode39.enable", page], capture_output=True, text=True)
    if r.stdout.strip() != DATA:
        fail("zbarimg read %r from the print, not %r (%s)" % (r.stdout.strip(), DATA, r.stderr.strip()))
    print("the print of the opened label decodes as %s" % DATA)

    # 5. Through automation, as another program does: the label exported as
    # a label, that export opened and exported again, keeps its main stream
    # byte for byte (and its barcode).
    close_window(env, main_window())
    if not wait_for(lambda: editor.poll() is not None, 60, 1):
        shot("5_not_closed.png")
        fail("the editor did not end when closed after printing")
    first, second = os.path.join(out_dir, "again1.lbl"), os.path.join(out_dir, "again2.lbl")
    code, text = wine.run(["cscript", "//nologo", windows_path(os.path.join(src, "editor", "app", "tests",
                                                                              "export_again.vbs")),
                           windows_path(label_path), windows_path(first), windows_path(second)], env, timeout=300)
    print(text.strip())
    if code != 0:
        fail("the automation script ended with %d" % code)
    streams = []
    for path in (first, second):
        with olefile.OleFileIO(path) as ole:
            streams.append(ole.openstream("Contents").read())
    if streams[0] != streams[1]:
        diff = [i for i in range(min(map(len, streams))) if streams[0][i] != streams[1][i]]
        fail("the label exported again differs from its first export in its main stream (%d and %d bytes, first "
             "difference at %s)" % (len(streams[0]), len(streams[1]), diff[:5]))
    if DATA.encode() not in streams[1]:
        fail("the exported label lost its barcode's data")
    print("exported, opened and exported again: the main stream is the same %d bytes" % len(streams[1]))
finally:
    end_display(wine, xvfb, editor, wait=30)
    log.close()
