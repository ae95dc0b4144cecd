#!/usr/bin/python3
"""Arranged texts inserted and converted in the real label editor under Xvfb,
on the file printer.

    check_arrange_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

The editor opens an older flat label built here, holding one art text on
an arch: a screenshot must show its characters. A helper of the editor's
app-layer test program (suite EditorArrangedTextChild) drives the running
editor as a user does: Properties of the art text turns it into an arranged
text through its sheet (a screenshot); Insert >
Arranged Text opens the sheet, a text goes into the input page and the arc
guide is chosen on the setup page (screenshot of the open sheet), OK (a
screenshot of the label); then the rectangle tool draws a rectangle, Convert
to Arranged Text opens the sheet, a text is typed, OK (a screenshot). Each
label screenshot must show more dark pixels of text in the view than the
one before: the characters were drawn.
"""
import os
import re
import subprocess
import sys

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, pixels, prepare_editor, screenshot, start_xvfb, windows_path  # noqa: E402

wine = Prefix(arch, prefix, display=True)


def dark_count(png, rect):
    return sum(1 for p in pixels(png, rect) if sum(p) < 200)


def older_label(path):
    """An older flat label (version 40, 360 dots per inch) of one page, 2.4 by
    4 inches, holding an art text record (kind 10) of one line, "OLD ART",
    guide style 4 (kind 1, variant 0 of the record's table)."""
    import struct
    art = bytearray(2 + 24 + 44)
    struct.pack_into("<H", art, 0, 257)
    struct.pack_into("<hhhh", art, 2 + 8, 40, 60, 820, 600)
    struct.pack_into("<HHH", art, 26 + 10, 1, 1, 0)
    line = bytearray(240)
    line[6:6 + 7] = b"OLD ART"
    font = bytearray(154)
    struct.pack_into("<h", font, 8, 400)
    font[18:18 + 15] = b"Liberation Sans"
    struct.pack_into("<h", font, 146, 24)
    line[76:76 + 154] = font
    art += line
    record = struct.pack("<IHHH", 10 + len(art), 10, 0, 0) + bytes(art)
    page = bytearray(94)
    struct.pack_into("<IHH", page, 0, 94 + len(record), 1, 1)
    struct.pack_into("<IIII", page, 0x3A, 1440, 864, 36, 18)
    struct.pack_into("<II", page, 0x4E, 0xFFFFFF, 0)
    header = bytearray(98)
    struct.pack_into("<IHH", header, 0, 98, 0x524F, 40)
    struct.pack_into("<HHH", header, 0x3A, 1, 0, 0)
    struct.pack_into("<I", header, 0x42, 360)
    with open(path, "wb") as f:
        f.write(bytes(header) + bytes(page) + record)


def step(name, env, extra, png_name):
    code, text = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorArrangedTextChild.*"],
                          dict(env, WX_ARRANGE_STEP=name, **extra), timeout=300)
    png = os.path.join(out_dir, png_name)
    screenshot(display, png, required=False)
    if code != 0:
        with open(log_path, errors="replace") as f:
            log = f.read()
        fail("step %s of the arranged text was not driven:\n%s\nthe editor wrote:\n%s" % (name, text, log))
    m = re.search(r"^(VIEW|SHEETRECT) (-?\d+) (-?\d+) (\d+) (\d+)", text, re.M)
    if not m:
        fail("step %s printed no rectangle:\n%s" % (name, text))
    return png, (1,) + tuple(map(int, m.groups()[1:])), text


xvfb, display = start_xvfb(78)
os.makedirs(out_dir, exist_ok=True)
log_path = os.path.join(out_dir, "editor.log")
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    # At 200 per cent the characters are large enough to read.
    key = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    wine.must(["reg", "add", key, "/v", "ViewZoom", "/t", "REG_DWORD", "/d", "2000", "/f"], "reg add ViewZoom", env)
    log_file = open(log_path, "w")
    older = os.path.join(out_dir, "older_art.lbl")
    older_label(older)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe"), windows_path(older)]),
                              env=env, stdin=subprocess.DEVNULL, stdout=log_file, stderr=subprocess.STDOUT)
    pngA, view, _ = step("view", env, {}, "arrange_older_art.png")
    older_art = dark_count(pngA, view)
    png0, view, _ = step("art", env, {}, "arrange_from_art.png")
    from_art = dark_count(png0, view)
    step("insert", env, {"WX_ARRANGE_CATEGORY": "4", "WX_ARRANGE_TEXT": "ARC"}, "arrange_sheet.png")
    png1, view, _ = step("ok", env, {}, "arrange_inserted.png")
    inserted = dark_count(png1, view)
    png2, view, _ = step("convert", env, {"WX_ARRANGE_TEXT": "AROUND A BOX"}, "arrange_converted.png")
    converted = dark_count(png2, view)
finally:
    end_display(wine, xvfb, editor, wait=30)

print("dark pixels in the view: %d with the older label's art text, %d with it made an arranged text, %d after the insert, %d after the "
      "conversion" % (older_art, from_art, inserted, converted))
if older_art < 300:
    fail("the older label's art text shows %d dark pixels: it was not loaded or not drawn" % older_art)
if from_art < 300:
    fail("the older label's art text, made an arranged text, shows %d dark pixels" % from_art)
if inserted < from_art + 300:
    fail("after the insert the view shows %d dark pixels (before %d): no characters were drawn" % (inserted, from_art))
if converted < inserted + 300:
    fail("after the conversion the view shows %d dark pixels (before %d): the new text did not draw"
         % (converted, inserted))
print("arranged texts were inserted and converted through their property sheet")
