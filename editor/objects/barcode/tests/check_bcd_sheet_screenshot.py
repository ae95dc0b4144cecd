#!/usr/bin/python3
"""A barcode's properties edited through its property sheet in the real label
editor under Xvfb, on ./run.sh's printers (tools/wine/run-printers.sh: the
default printer is a label printer whose labels take barcodes).

    check_bcd_sheet_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

A helper of the editor's app-layer test program (suite
EditorBarcodeSheetChild) drives the running editor as a user does: Insert >
Barcode opens the new barcode's property sheet, "12345" goes into its data
box, OK; then Properties of the selected barcode opens the sheet again,
"9876543210987" replaces the data, OK. After each OK a screenshot (ImageMagick's
`import`, read with Pillow) must show the barcode's bars in the label view:
the row of the view crossing the most dark bars has at least 20 of them after
the insert, and the longer data of the edit gives clearly more bars (a
Code 39 character is five bars).
"""
import os
import re
import subprocess
import sys

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, pixels, screenshot, start_xvfb  # noqa: E402

wine = Prefix(arch, prefix, display=True)
INSERT_BARCODE, OBJECT_PROPERTIES = 33102, 32901


def dark(p):
    return sum(p) < 200


def most_bars(png, view):
    """The largest number of dark runs along one row of the view."""
    _, x, y, w, h = view
    data = pixels(png, view)
    best = 0
    for row in range(h):
        line = data[row * w:(row + 1) * w]
        runs = sum(1 for i, p in enumerate(line) if dark(p) and (i == 0 or not dark(line[i - 1])))
        best = max(best, runs)
    return best


def edit(command, data, name, env):
    code, text = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorBarcodeSheetChild.*"],
                          dict(env, WX_BCD_COMMAND=str(command), WX_BCD_DATA=data), timeout=300)
    if code != 0:
        screenshot(display, os.path.join(out_dir, "failed_" + name), required=False)
        with open(log_path, errors="replace") as f:
            log = f.read()
        fail("the barcode sheet (command %d) was not driven:\n%s\nthe editor wrote:\n%s" % (command, text, log))
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", text, re.M)
    shown = re.search(r"^DATA (.*)$", text, re.M)
    if not m or not shown or shown.group(1).strip() != data:
        fail("the sheet did not take the data %r:\n%s" % (data, text))
    view = (1,) + tuple(map(int, m.groups()))
    png = os.path.join(out_dir, name)
    bars = 0
    for _ in range(5):  # the repaint may still be on its way on a busy machine
        screenshot(display, png)
        bars = most_bars(png, view)
        if bars >= 20:
            break
        subprocess.run(["sleep", "2"])
    print("%s: %d bars in the label view %s, screenshot %s" % (data, bars, view[1:], png))
    return bars


xvfb, display = start_xvfb(76)
os.makedirs(out_dir, exist_ok=True)
log_path = os.path.join(out_dir, "editor.log")
editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()  # a desktop left from an earlier display would not draw here
    prints = os.path.join(out_dir, "prints")
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-printers.sh"), arch, prefix, bindir, prints, "--display"],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("./run.sh's printers cannot be installed: " + r.stdout + r.stderr)
    key = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    for name, value in (("StartAction", "1"), ("ViewZoom", "1000")):
        wine.must(["reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], "reg add " + name, env)
    log_file = open(log_path, "w")
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=log_file, stderr=subprocess.STDOUT)
    inserted = edit(INSERT_BARCODE, "12345", "bcd_inserted.png", env)
    edited = edit(OBJECT_PROPERTIES, "9876543210987", "bcd_edited.png", env)
finally:
    end_display(wine, xvfb, editor, wait=30)

problems = []
if inserted < 20:
    problems.append("after the insert the view shows %d bars, a barcode of 12345 has about 35" % inserted)
if edited < inserted + 20:
    problems.append("after the edit the view shows %d bars (before %d): the longer data did not reach the label"
                    % (edited, inserted))
if problems:
    fail("; ".join(problems))
print("the barcode was inserted and edited through its property sheet")
