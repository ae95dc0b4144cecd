#!/usr/bin/python3
"""Drives the real label editor from outside, with no client of ours: Wine's
own script host runs automation.vbs, which creates the editor by the ProgID
registered under its class id and calls its document by name. The results
are read by independent tools: configparser reads the template profile,
Pillow the exported bitmap, olefile the saved label, ghostscript counts the
pages of the print job.

    check_automation.py SOURCE_DIR BIN_DIR ARCH PREFIX FIXTURE_LABEL PRINTER_TESTS URL_CLIENT

The prefix is made afresh: the set-up test of the printing tests
(PRINTER_TESTS) installs its label printers on Wine's PostScript driver, each
is given a file path as its port, so that Wine's spooler writes the job
there, and the editor registers its class (/RegServer). A label printer
keeps a label's length, which a sheet printer would replace by its paper's.
older.lbl, a label of the older flat format, is built here byte by byte.
URL_CLIENT, a second program, creates the editor by the same ProgID and hands
it "HTML Format" data objects held in its own process; the folder URLs the
editor answers are compared here.
"""
import configparser
import os
import shutil
import struct
import subprocess
import sys
import time

import olefile
from PIL import Image, ImageChops

src, bindir, arch, prefix_dir, fixture, printer_tests, url_client = sys.argv[1:8]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, fail, processes_of, wait_for, windows_path  # noqa: E402

sys.path.insert(0, os.path.join(src, "editor", "document", "tests"))
from flattened_label import flattened_picture  # noqa: E402

script = os.path.join(src, "editor", "app", "tests", "automation.vbs")
PRINTERS = ("Wexly RK-220", "Wexly WX-410")
JOB = r"C:\wx_auto\job.ps"
# A program that overruns its time gives the exit code 124.
prefix = Prefix(arch, prefix_dir, env=dict(os.environ, WX_MSGBOX_AUTO="1"), timeout=120, timeout_code=124,
                drop_fixme=True)


def older_label(path):
    """A label of the older flat format: file header, one page record of
    122 bytes (version 49) and one rectangle record, lengths in dots at 360
    dpi: 992 dots long (1984 layout units), 340 across."""
    header = bytearray(98)
    struct.pack_into("<IHH", header, 0, 98, 0x524F, 49)
    struct.pack_into("<HHH", header, 0x3A, 1, 0, 0)
    struct.pack_into("<I", header, 0x42, 360)
    # Record kind 3 (a rectangle): 10-byte record header, 24-byte common
    # header with the rectangle in dots, 14 bytes of shape, pen and fill.
    rect = bytearray(48)
    struct.pack_into("<IH", rect, 0, 48, 3)
    struct.pack_into("<hhhh", rect, 10 + 8, 36, 36, 300, 200)
    struct.pack_into("<hhhhh", rect, 34, 0, 1, 4, 0, 1)
    page = bytearray(122)
    struct.pack_into("<IHH", page, 0, 122 + len(rect), 1, 1)
    struct.pack_into("<IIII", page, 0x3A, 992, 340, 18, 18)
    struct.pack_into("<II", page, 0x4E, 0x00FFFFFF, 0)
    with open(path, "wb") as f:
        f.write(header + page + rect)


def editor_processes():
    """Processes of this build's editor (other builds may run editors too)."""
    return processes_of(os.path.join(bindir, "Wxedit42.exe"))


if not os.path.isfile(fixture):
    fail("the fixture label %s is missing (written by the model's tests)" % fixture)
prefix.make_afresh()
try:
    prefix.must([printer_tests, "--gtest_filter=WineLabelPrinterSetup.*"], "the label printers cannot be installed")
    for printer in PRINTERS:
        key = r"HKLM\System\CurrentControlSet\Control\Print\Printers" + "\\" + printer
        prefix.must(["reg", "add", key, "/v", "Port", "/d", JOB, "/f"], "the port of %s cannot be set" % printer)
    os.makedirs(os.path.dirname(prefix.drive_c(JOB)), exist_ok=True)
    prefix.must([os.path.join(bindir, "Wxedit42.exe"), "/RegServer"], "the editor did not register itself")

    work = prefix.drive_c(r"C:\wx_auto\in")
    os.makedirs(os.path.join(work, "out"), exist_ok=True)
    older_label(os.path.join(work, "older.lbl"))
    shutil.copyfile(fixture, os.path.join(work, "fixture.lbl"))
    shutil.copyfile(os.path.join(os.path.dirname(fixture), "shapes.lbl"), os.path.join(work, "shapes.lbl"))

    code, text = prefix.run(["cscript", "//nologo", windows_path(script), r"C:\wx_auto\in"], timeout=300)
    print(text)
    if code != 0:
        fail("the script ended with %d" % code)

    out = os.path.join(work, "out")
    # The template profile, read by Python's own INI reader.
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(os.path.join(out, "fixture.paf"), encoding="latin-1")
    print("profile sections: %s" % ", ".join(ini.sections()))
    # The fixture: one rectangle at (100, 100)-(1000, 500) layout units.
    expected = {("Template", "title"): "fixture", ("Template", "unit"): "720", ("Template", "imagenum"): "1",
                ("Image1", "rect"): "100,100,1000,500"}
    for (section, key), value in expected.items():
        got = ini.get(section, key, fallback=None)
        if got != value:
            fail("profile [%s] %s is %r, %r expected" % (section, key, got, value))
    # The older label's page at 180 dpi: 1984 layout units along the length
    # are 496 pixels.
    with Image.open(os.path.join(out, "older.bmp")) as im:
        print("older.bmp %d x %d" % im.size)
        # 340 dots at 360 dpi across: 680 layout units, 170 pixels.
        if sorted(im.size) != [170, 496]:
            fail("the older label's bitmap is %d x %d, 496 along the length and 170 across expected" % im.size)
    with Image.open(os.path.join(out, "fixture.bmp")) as im:
        print("fixture.bmp %d x %d" % im.size)
    # The saved label is a compound file with the main stream.
    saved = os.path.join(out, "saved.lbl")
    if not olefile.isOleFile(saved):
        fail("saved.lbl is not a compound file")
    with olefile.OleFileIO(saved) as ole:
        streams = ["/".join(s) for s in ole.listdir()]
        print("saved.lbl streams: %s" % streams)
        if "Contents" not in streams:
            fail("saved.lbl has no stream Contents")
        magic, version = struct.unpack("<HH", ole.openstream("Contents").read(4))
        if (magic, version) != (0x5857, 0x420):
            fail("saved.lbl's main stream starts with %04x %04x" % (magic, version))
    # Export 1 of shapes.lbl, a copy with the current page flattened: its
    # stored object list holds one picture (read with olefile) whose pixels
    # are the page's as the editor draws it (Export 2 at the same
    # resolution, the printer's) over the shapes' bounding rectangle
    # (144, 72)-(1152, 504), whose corner falls on a whole pixel.
    try:
        picture = flattened_picture(os.path.join(out, "flattened.lbl")).convert("RGB")
    except ValueError as e:
        fail("flattened.lbl: %s" % e)
    with Image.open(os.path.join(out, "page.bmp")) as im:
        page = im.convert("RGB")
    width, height = picture.size
    res = width * 720 // 1008
    print("flattened picture %d x %d (%d dpi), page %d x %d" % (width, height, res, page.size[0], page.size[1]))
    if width != 1008 * res // 720 or height != 432 * res // 720:
        fail("the flattened picture is %d x %d, not the shapes' rectangle at %d dpi" % (width, height, res))
    if picture.getextrema() == ((255, 255),) * 3:
        fail("the flattened picture is blank")
    x, y = 144 * res // 720, 72 * res // 720
    box = page.crop((x, y, x + width, y + height))
    diff = ImageChops.difference(box, picture).getbbox()
    if diff is not None:
        box.save(os.path.join(out, "page_part.png"))
        picture.save(os.path.join(out, "flattened.png"))
        fail("the flattened picture differs from the page drawn by the editor in %s (from (%d, %d))" % (diff, x, y))
    print("flattened picture equals the page from (%d, %d)" % (x, y))
    # One print job, with one page, in the printer's port file.
    job = prefix.drive_c(JOB)
    for _ in range(50):
        if os.path.exists(job) and os.path.getsize(job) > 0:
            break
        time.sleep(0.2)
    if not os.path.exists(job):
        fail("no print job was written to " + JOB)
    with open(job, "rb") as f:
        jobs = f.read().count(b"%!PS-Adobe")
    if jobs != 1:
        fail("the port file holds %d PostScript jobs, 1 expected" % jobs)
    pages = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", job], capture_output=True,
                           text=True)
    if pages.returncode != 0:
        fail("ghostscript cannot read the job: " + pages.stderr)
    count = pages.stderr.count("%%BoundingBox")
    print("print job: %d page(s)" % count)
    if count != 1:
        fail("the print job has %d pages, 1 expected" % count)
    # A data object of another process: the copied page's folder URL from
    # the "SourceURL:" line, nothing without the header or the format.
    code, text = prefix.run([url_client, r"C:\wx_auto\in\out\import.paf"], timeout=180)
    print(text)
    if code != 0:
        fail("the URL client ended with %d" % code)
    # The page it imported with its plain text became the HTML conversion's
    # texts, as a paste of it does, not one text of the plain text.
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(os.path.join(out, "import.paf"), encoding="latin-1")
    texts = sorted(ini.get(s, "text", fallback="").strip('"') for s in ini.sections() if s.startswith("Text"))
    print("imported page's texts: %r" % texts)
    if texts != ["3", "Coffee", "Tea", "cup"]:
        fail("the page imported with its plain text gave the texts %r" % texts)
    answers = {}
    for line in text.splitlines():
        if line.startswith("url "):
            parts = line.split(" ", 2)
            answers[parts[1]] = parts[2] if len(parts) > 2 else ""
    expected = {"http": "http://shop.example.test/labels/", "file": "file:///C:/Web%20Pages/Shop/",
                "noheader": "", "textonly": ""}
    if answers != expected:
        fail("GetUrlFromHtml answered %r, %r expected" % (answers, expected))
    # The editor ends with its last client.
    if not wait_for(lambda: not editor_processes(), 50, 0.2):
        fail("the editor is still running after the script released it")
    print("editor ended")
finally:
    prefix.server_down()
