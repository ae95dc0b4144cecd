#!/usr/bin/python3
"""What ./run.sh installs, in a fresh prefix made the same way
(tools/wine/run-setup.sh), used in the real label editor under Xvfb:

- the two-dimensional encoder control is registered (reg query finds its
  class), the barcode sheet's Type page offers PDF417, QR Code, Micro QR Code
  and Data Matrix (helper RunInstallChild.MakeQrCode of editor_app_tests),
  and a QR code made there and printed (RunInstallChild.Print) becomes a
  print file that ghostscript rasterises and zbarimg decodes to its data;
- the clip-art collection: its index files read with Python's XML reader
  name existing enhanced metafiles, the machine-wide clip-art folder names
  it, Insert > Clip Art shows the first category's thumbnails (the red heart
  in a screenshot, read with Pillow) and a double-clicked thumbnail lands on
  the label.

    check_run_install.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import glob
import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, colour_box, end_display, fail, open_clipart_gallery, pick_clipart, run_setup,  # noqa: E402
                      screenshot, start_editor, start_xvfb)

wine = Prefix(arch, prefix, display=True)
EDITOR = r"Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2"
QR_CLASS = r"HKCR\CLSID\{26AEC825-A641-11D4-9673-00C04FCB6C59}\InprocServer32"
HEART = (215, 30, 60)
QR_DATA = "Wexly run.sh QR 2026"
TWO_D = {782, 783, 785, 784}


def reg_value(text, name):
    m = re.search(r"^\s*%s\s+REG_\w+\s+(.*?)\s*$" % re.escape(name), text, re.M)
    return m.group(1) if m else None


def check_clipart(env, problems):
    """The collection on disk, read by Python's own XML reader."""
    text = wine.must(["reg", "query", "HKLM\\" + EDITOR + "\\ClipartSection", "/v", "ClipArtFolderPath"],
                     "the machine-wide clip-art folder is not set", env)
    folder = reg_value(text, "ClipArtFolderPath")
    if not folder or not folder.upper().startswith("Z:"):
        problems.append("the clip-art folder value %r is no folder of the installation" % folder)
        return
    unix = folder[2:].replace("\\", "/")
    indexes = sorted(glob.glob(os.path.join(unix, "*.xml")))
    titles = []
    for index in indexes:
        root = ET.parse(index).getroot()
        base = {e.get("name"): e for e in root.findall("BaseData")}
        titles.append(base["Title"].text)
        if base["Type"].text != "3" or not base["Type"].get("{urn:schemas-microsoft-com:datatypes}dt") == "i4":
            problems.append("%s: the category is not an installed one (type %r)" % (index, base["Type"].text))
        entries = [e.get("name") for e in root.find("List[@name='FileList']").findall("FilePath")]
        if len(entries) < 3:
            problems.append("%s lists %d pictures" % (index, len(entries)))
        for entry in entries:
            path = entry[2:].replace("\\", "/") if entry.upper().startswith("Z:") else ""
            if not os.path.isfile(path):
                problems.append("%s names %s, which does not exist" % (index, entry))
                continue
            with open(path, "rb") as f:
                head = f.read(44)
            # An enhanced metafile: record type 1 (the header), " EMF" at offset 40.
            if len(head) < 44 or head[:4] != b"\x01\x00\x00\x00" or head[40:44] != b" EMF":
                problems.append("%s names %s, which is no enhanced metafile" % (index, entry))
    if len(titles) < 3:
        problems.append("the clip-art folder holds the categories %s, not three or more" % titles)
    print("clip-art categories in %s: %s" % (folder, titles))


def check_qr(env, prints, problems):
    code, text = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=RunInstallChild.MakeQrCode"],
                          dict(env, WX_QR_DATA=QR_DATA), timeout=300)
    offered = {int(n): name for n, name in re.findall(r"^PROTOCOL (-?\d+) (.*?)\s*$", text, re.M)}
    print("the Type page offers: %s" % ", ".join(offered.values()))
    if code != 0:
        screenshot(display, os.path.join(out_dir, "qr_failed.png"), required=False)
        problems.append("no QR code could be made in the barcode sheet:\n" + text)
        return
    missing = TWO_D - set(offered)
    if missing:
        problems.append("the Type page lacks the two-dimensional protocols %s" % sorted(missing))
    screenshot(display, os.path.join(out_dir, "qr_label.png"), required=False)
    before = set(glob.glob(os.path.join(prints, "job-*.ps")))
    wine.must([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=RunInstallChild.Print"],
              "the label with the QR code was not printed", env)
    jobs = []
    for _ in range(300):
        jobs = sorted(set(glob.glob(os.path.join(prints, "job-*.ps"))) - before)
        if jobs and os.path.getsize(jobs[0]) > 0:
            break
        time.sleep(0.2)
    if not jobs:
        problems.append("the print made no file in %s" % prints)
        return
    time.sleep(1)  # the spooler may still be writing
    png = os.path.join(out_dir, "qr_print.png")
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r300", "-sOutputFile=" + png,
                    jobs[0]], check=True, capture_output=True)
    r = subprocess.run(["zbarimg", "-q", "--raw", "-Sdisable", "-Sqrcode.enable", png], capture_output=True, text=True)
    decoded = r.stdout.strip()
    print("the print %s decodes to %r" % (jobs[0], decoded))
    if decoded != QR_DATA:
        problems.append("the printed QR code decodes to %r, not %r" % (decoded, QR_DATA))


def check_gallery(env, main, problems):
    if open_clipart_gallery(env, main) is None:
        screenshot(display, os.path.join(out_dir, "gallery_failed.png"), required=False)
        problems.append("Insert > Clip Art did not open the picture gallery")
        return
    time.sleep(2)
    shot = os.path.join(out_dir, "clipart_gallery.png")
    screenshot(display, shot)
    count, centre = colour_box(shot, HEART)
    print("gallery: %d pixels of the heart's red around %s" % (count, centre))
    if count < 200:
        problems.append("the gallery shows no thumbnail of the heart")
        return
    if not pick_clipart(env, centre):
        problems.append("a double click on a thumbnail did not close the gallery")
    time.sleep(2)
    label = os.path.join(out_dir, "clipart_label.png")
    screenshot(display, label)
    count, centre = colour_box(label, HEART)
    print("label: %d pixels of the placed heart around %s" % (count, centre))
    if count < 200:
        problems.append("the heart did not go onto the label")


os.makedirs(out_dir, exist_ok=True)
prints = os.path.join(out_dir, "prints")
subprocess.run(["rm", "-rf", prints])
xvfb, display = start_xvfb(184)
editor = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.make_afresh()
    run_setup(src, arch, prefix, bindir, prints, env)
    text = wine.must(["reg", "query", QR_CLASS], "the encoder control is not registered", env)
    server = reg_value(text, "(Default)") or ""
    if not server.lower().endswith("qrmaker.dll"):
        problems.append("the encoder control's server is %r, not qrmaker.dll" % server)
    check_clipart(env, problems)
    key = "HKCU\\" + EDITOR + "\\Layout Settings"
    for name, value in (("StartAction", "1"), ("ViewZoom", "1000")):
        wine.must(["reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], "reg add " + name, env)
    log = open(os.path.join(out_dir, "editor.log"), "w")
    editor, main = start_editor(wine, bindir, env, stdout=log, paint_wait=2)
    check_gallery(env, main, problems)
    check_qr(env, prints, problems)
finally:
    end_display(wine, xvfb, editor, wait=10)

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
