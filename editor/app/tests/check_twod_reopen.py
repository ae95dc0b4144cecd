#!/usr/bin/python3
"""The two-dimensional symbols a user makes through Insert > Barcode in the
real label editor under Xvfb, in a prefix made as ./run.sh makes its own
(tools/wine/run-setup.sh: the label printers and the registered encoder
control), driven with the mouse and keys:

1. For QR Code, Micro QR Code, Data Matrix and PDF417 in turn: a label with
   one symbol of that kind, chosen on the barcode sheet's Type page with the
   arrow keys from the list's top (past the customer barcode, which has no
   settings page: the sheet keeps one settings page), its data typed on the
   Data page; saved with Ctrl+S (No to the library question). The editor is
   closed.
2. The editor starts again and opens each file with Ctrl+O: the symbol is
   on the screen (zxing-cpp reads it, in its kind, from a screenshot of the
   view), and Ctrl+P prints it: ghostscript renders the print and zxing-cpp
   reads the same data in the same kind.

    check_twod_reopen.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import glob
import os
import subprocess
import sys
import time

import zxingcpp
from PIL import Image, ImageOps

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, close_window, end_display, fail, find_window, maximise, press, run_setup, screenshot,  # noqa: E402
                      start_xvfb, wait_for, window_geometry, windows_path, xdotool)
from winetest import type_text as winetest_type_text  # noqa: E402

wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
prints = os.path.join(out_dir, "prints")
F = zxingcpp.BarcodeFormat
# Name, row of the Type page's list (the order the engine and the encoder
# control give), data, the reader's kind.
SYMBOLS = [("qr", 15, "Wexly QR reopened 42", F.QRCode),
           ("microqr", 16, "MQR42", getattr(F, "MicroQRCode", None) or getattr(F, "MircoQRCode")),
           ("datamatrix", 17, "DM-reopen-0042", F.DataMatrix),
           ("pdf417", 14, "PDF417 opened again", F.PDF417)]
# The view's area on a fresh prefix's 1024 x 768 desktop with the editor
# maximised (left, top, right, bottom).
VIEW = (42, 148, 820, 540)
EDITOR = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"


def shot(name):
    png = os.path.join(out_dir, name)
    screenshot(display, png)
    return png


def window(name, tries=300):
    return find_window(env, name, tries)


def geometry(win):
    return window_geometry(env, win)


def click(x, y, repeat="1"):
    xdotool(env, "mousemove", str(x), str(y))
    time.sleep(0.3)
    xdotool(env, "click", "--repeat", repeat, "--delay", "120", "1")
    time.sleep(0.5)


def key(*keys):
    press(env, *keys)


def type_text(text):
    winetest_type_text(env, text)


def main_window():
    return window("^Wexly Label Editor( - |$)", 600)


def start_editor():
    p = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                         stdout=log, stderr=subprocess.STDOUT)
    main = main_window()
    if main is None:
        shot("no_editor.png")
        fail("the editor's main window never showed")
    time.sleep(4)
    # The view where VIEW says; the first window may have been a passing one.
    maximise(env, main_window())
    return p


def read(img, kind):
    """The texts zxing-cpp reads in img of the kind, tried on the whole
    picture and on its ink's box framed in white and scaled up (the reader
    finds a small Data Matrix on a large page only so)."""
    grey = img.convert("L")
    found = [r.text for r in zxingcpp.read_barcodes(grey, formats=kind)]
    box = ImageOps.invert(grey).point(lambda v: 255 if v > 96 else 0).getbbox()
    if not found and box:
        part = ImageOps.expand(grey.crop(box), border=40, fill=255)
        part = part.resize((part.width * 3, part.height * 3), Image.NEAREST)
        found = [r.text for r in zxingcpp.read_barcodes(part, formats=kind)]
    return found


def make(name, row, data):
    """A new label with one symbol of the Type page's row, saved as
    OUT_DIR/NAME.lbl."""
    key("alt+i", "b")
    sheet = window("^Properties for Barcode$")
    if sheet is None:
        shot(name + "_no_sheet.png")
        fail("Insert > Barcode opened no property sheet")
    x, y, w, h = geometry(sheet)
    click(x + 90, y + 40)  # the Type tab
    click(x + 60, y + 85)  # the list's first entry
    key("Home", *["Down"] * row)
    time.sleep(1)
    shot(name + "_type.png")
    click(x + 36, y + 40)  # the Data tab
    time.sleep(1)
    x, y, w, h = geometry(sheet)  # the page may have grown the sheet
    click(x + 200, y + 144)
    type_text(data)
    shot(name + "_data.png")
    click(x + w - 129, y + h - 22)  # OK
    if not wait_for(lambda: window("^Properties for Barcode$", 1) is None, 20, 0.5):
        shot(name + "_sheet_left.png")
        fail("%s: the barcode sheet did not close with OK" % name)
    time.sleep(2)
    shot(name + "_made.png")
    path = os.path.join(out_dir, name + ".lbl")
    if os.path.exists(path):
        os.remove(path)  # an earlier run's: the save dialog would ask to replace it
    key("ctrl+s")
    if window("^Save As$") is None:
        shot(name + "_no_save_dialog.png")
        fail("Ctrl+S showed no save dialog")
    type_text(windows_path(path))
    key("Return")
    if window("^Wexly Label Editor$", 50) is not None:
        key("n")  # not into the label library
    if not wait_for(lambda: os.path.exists(path), 30, 0.5):
        fail("%s: the label was not saved to %s" % (name, path))
    return path


def view_symbol(png):
    """The view's area of a screenshot, the page's grey surround turned
    white."""
    with Image.open(png) as im:
        view = im.convert("RGB").crop(VIEW)
    return view.point(lambda v: 255 if v > 60 else 0).convert("L")


xvfb, display = start_xvfb(236)
env = dict(os.environ, DISPLAY=display)
env.pop("WX_MSGBOX_AUTO", None)
log = open(os.path.join(out_dir, "editor.log"), "w")
editor = None
problems = []
try:
    wine.make_afresh()
    subprocess.run(["rm", "-rf", prints])
    run_setup(src, arch, prefix, bindir, prints, env)
    for name, value in (("StartAction", "1"), ("ViewZoom", "2000")):
        wine.must(["reg", "add", EDITOR, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], "reg add " + name, env)

    # 1. One label per kind, saved.
    editor = start_editor()
    paths = []
    for i, (name, row, data, kind) in enumerate(SYMBOLS):
        if i:
            key("ctrl+n")
            time.sleep(2)
        paths.append(make(name, row, data))
        print("%s: made and saved as %s" % (name, paths[-1]))
    close_window(env, main_window())
    if not wait_for(lambda: editor.poll() is not None, 60, 1):
        shot("not_closed.png")
        fail("the editor did not end when closed")

    # 2. Started again: each label opened, on the screen and printed.
    editor = start_editor()
    for (name, row, data, kind), path in zip(SYMBOLS, paths):
        key("ctrl+o")
        if window("^Open$") is None:
            shot(name + "_no_open_dialog.png")
            fail("Ctrl+O showed no open dialog")
        type_text(windows_path(path))
        key("Return")
        time.sleep(4)
        seen = []
        for attempt in range(5):
            seen = read(view_symbol(shot(name + "_reopened.png")), kind)
            if seen:
                break
            time.sleep(2)
        if seen != [data]:
            problems.append("%s: the opened label shows %r on the screen, not %r" % (name, seen, data))
        before = set(glob.glob(os.path.join(prints, "*.ps")))
        key("ctrl+p")
        if window("^Print$") is None:
            shot(name + "_no_print_dialog.png")
            fail("Ctrl+P showed no print dialog")
        key("Return")
        jobs = []
        wait_for(lambda: jobs.extend(set(glob.glob(os.path.join(prints, "*.ps"))) - before) or jobs, 60, 1)
        if not jobs:
            fail("%s: the print made no job in %s" % (name, prints))
        time.sleep(2)
        page = os.path.join(out_dir, name + "_print.png")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r300",
                        "-sOutputFile=" + page, jobs[0]], check=True)
        with Image.open(page) as im:
            printed = read(im, kind)
        if printed != [data]:
            problems.append("%s: the print reads %r, not %r" % (name, printed, data))
        print("%s: opened again, the screen reads %r, the print %r" % (name, seen, printed))
        key("ctrl+F4")
        time.sleep(1)
finally:
    end_display(wine, xvfb, editor, wait=30)
    log.close()

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
