#!/usr/bin/python3
"""The library program's editor link against the real label editor, in a
prefix of its own: the label printers of the editor's printing tests are
installed there, the editor registers its class itself (/RegServer), and
library_reallink_tests drives it through CEditorLink (COM starts
"Wxedit42.exe /Automation"). Pillow then opens the thumbnails the link
made, configparser reads the template profiles, and the editor must have
ended once the link let it go.

    check_reallink.py SOURCE_DIR EDITOR_DIR ARCH PREFIX FIXTURE_LABEL PRINTER_TESTS LINK_TESTS
"""
import configparser
import os
import shutil
import sys
import threading
import time

from PIL import Image

src, editor_dir, arch, prefix_dir, fixture, printer_tests, link_tests = sys.argv[1:8]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, fail, processes_of, wait_for  # noqa: E402

WORK = r"C:\wx_reallink"
# The printers and the model code the driver library gives each.
PRINTERS = {"Wexly RK-220": "4F30", "Wexly WX-410": "4E30"}
# A program that overruns its time gives the exit code 124.
prefix = Prefix(arch, prefix_dir, env=dict(os.environ, WX_MSGBOX_AUTO="1"), timeout=120, timeout_code=124,
                drop_fixme=True)


def editor_processes():
    """Processes of this build's editor (other builds may run editors too),
    named by their Windows or their Unix path."""
    return processes_of(os.path.join(editor_dir, "Wxedit42.exe"), unix_name=True)


def check_thumbnail(path, dpi):
    """The bitmap the link wrote opens as a bitmap file and shows the
    fixture's page: light paper with the outline of its one rectangle,
    (100, 100)-(1000, 500) in layout units of 1/720 inch, where the picture's
    resolution puts it."""
    with Image.open(path) as im:
        im.load()
        print("%s: %s %d x %d" % (os.path.basename(path), im.mode, im.width, im.height))
        if im.format != "BMP":
            fail("%s is read as %s" % (path, im.format))
        grey = im.convert("L")
        dark = sum(n for n, v in grey.getcolors(im.width * im.height) if v < 128)
        if dark * 10 > im.width * im.height:
            fail("%s is mostly dark (%d of %d pixels): the paper is not drawn" % (path, dark, im.width * im.height))
        box = grey.point(lambda v: 255 if v < 128 else 0).getbbox()
        expected = [round(u * dpi / 720) for u in (100, 100, 1000, 500)]
        if box is None or any(abs(a - b) > 1 for a, b in zip(box, expected)):
            fail("%s: the drawing covers %s, %s expected" % (path, box, expected))
        return im.size


def check_profile(path, printer, code):
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    if not ini.read(path, encoding="latin-1"):
        fail("no profile " + path)
    got = {key: ini.get(section, key, fallback=None)
           for section, key in (("Profile", "ProductName"), ("Template", "Title"), ("Template", "Printer"),
                                ("Template", "PrinterID"))}
    print("%s: %s" % (os.path.basename(path), got))
    expected = {"ProductName": "Wexly HostLink", "Title": "fixture", "Printer": printer, "PrinterID": code}
    for key, value in expected.items():
        if got[key] != value:
            fail("%s: %s is %r, %r expected" % (path, key, got[key], value))


if not os.path.isfile(fixture):
    fail("the fixture label %s is missing (written by the editor's model tests)" % fixture)
prefix.make_afresh()
try:
    prefix.must([printer_tests, "--gtest_filter=WineLabelPrinterSetup.*"], "the label printers cannot be installed")
    prefix.must([os.path.join(editor_dir, "Wxedit42.exe"), "/RegServer"], "the editor did not register itself")
    work = prefix.drive_c(WORK)
    os.makedirs(os.path.join(work, "out"), exist_ok=True)
    shutil.copyfile(fixture, os.path.join(work, "fixture.lbl"))

    # While the link works, the editor runs in a process of its own.
    seen = []
    done = threading.Event()

    def watch():
        while not done.is_set():
            if editor_processes():
                seen.append(True)
                return
            time.sleep(0.1)

    watcher = threading.Thread(target=watch)
    watcher.start()
    try:
        code, text = prefix.run([link_tests, WORK], timeout=400)
    finally:
        done.set()
        watcher.join()
    print(text)
    if code != 0:
        fail("the link's tests ended with %d" % code)
    if not seen:
        fail("no editor process was seen while the link's tests ran")

    out = os.path.join(work, "out")
    large = check_thumbnail(os.path.join(out, "thumb72.bmp"), 72)
    small = check_thumbnail(os.path.join(out, "thumb36.bmp"), 36)
    if any(abs(a // 2 - b) > 1 for a, b in zip(large, small)):
        fail("the 36 dpi thumbnail %s is not half the 72 dpi one %s" % (small, large))
    for printer, model in PRINTERS.items():
        check_profile(os.path.join(out, printer + ".paf"), printer, model)

    # The editor ends with the link's last reference.
    if not wait_for(lambda: not editor_processes(), 150, 0.2):
        fail("the editor is still running after the link released it")
    print("editor ended")
finally:
    prefix.server_down()
