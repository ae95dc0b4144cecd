#!/usr/bin/python3
"""A label linked to a data source survives save, close and open again in the
real label editor under Xvfb. For a CSV file, a workbook written by xlwt and
the suite's own database file, a helper (suite EditorLinkedLabelChild of the
app layer's test program) writes a label whose text is bound to the column
Name and whose Code 128 barcode is bound to the column Code of three
records. In the running editor the helper then opens the label with File >
Open, the records show in the database pane below the label (checked in a
screenshot taken with ImageMagick's `import`), File > Print prints all
records, File > Save saves it, and the label window closes without asking
to save changes; the label is opened, printed and closed once more. Every
print job is a PostScript file of the suite's label printer: ghostscript
counts three pages, one per record, and zbarimg reads on them the three
records' codes in order.

    check_dblink_reopen.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import time

import xlwt

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, pixels, prepare_editor, screenshot_until, start_editor, start_xvfb, windows_path  # noqa: E402

NAMES = ["Ann Archer", "Bob Baker", "Cid Carter"]
CODES = ["AX1001", "BX2002", "CX3003"]

wine = Prefix(arch, prefix, display=True)
tests_exe = os.path.join(bindir, "editor_app_tests.exe")


def write_sources(folder):
    """The CSV file and the workbook of the three records; the database file
    is made by the helper. (kind, path, table) per source."""
    csv = os.path.join(folder, "people.csv")
    with open(csv, "w", newline="") as f:
        f.write("Name,Code\r\n" + "".join("%s,%s\r\n" % (n, c) for n, c in zip(NAMES, CODES)))
    xls = os.path.join(folder, "people.xls")
    wb = xlwt.Workbook()
    sheet = wb.add_sheet("People")
    for r, row in enumerate([("Name", "Code")] + list(zip(NAMES, CODES))):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    wb.save(xls)
    return [("csv", csv, "people.csv"), ("xls", xls, "People$"), ("mdb", os.path.join(folder, "people.mdb"), "People")]


def grid_rows(png, gx, gy, gw, gh):
    """The record rows the grid shows: the bands between two of the grid's
    horizontal lines below the header that hold a check box (white inside,
    grey frame) in the first column and dark text in the field cells."""
    from PIL import Image
    with Image.open(png) as im:
        im = im.convert("RGB")

        def px(x, y):
            return im.getpixel((x, y)) if 0 <= x < im.width and 0 <= y < im.height else (0, 0, 0)
        lines = [y for y in range(gy, gy + gh) if all(200 <= sum(px(x, y)) < 600 for x in range(gx + 1, gx + 16))]
        rows = 0
        for top, bottom in zip(lines, lines[1:]):
            if bottom - top < 8:
                continue
            band = range(top + 1, bottom)
            white = sum(1 for y in band for x in range(gx + 1, gx + 16) if px(x, y) == (255, 255, 255))
            text = sum(1 for y in band for x in range(gx + 50, gx + gw - 40) if sum(px(x, y)) < 200)
            if white >= 20 and text >= 20:
                rows += 1
        return rows


def check_grid(png, gx, gy, gw, gh, view_top):
    """None when the grid below the label shows the three records."""
    if gy <= view_top:
        return "the grid (top %d) is not below the label view (top %d)" % (gy, view_top)
    if gw < 200 or gh < 60:
        return "the grid is too small: %d x %d" % (gw, gh)
    dark = sum(1 for p in pixels(png, (0, gx, gy, gw, 80)) if sum(p) < 200)
    if dark < 80:
        return "no text in the grid's rows (%d dark pixels)" % dark
    rows = grid_rows(png, gx, gy, gw, gh)
    if rows != 3:
        return "%d record rows in the grid, not 3" % rows
    return None


def run_helper(test, extra, watch=None):
    """Runs a helper test of the app layer's program next to the editor;
    watch(line) is called for each new line while it runs. Its output."""
    env = dict(os.environ, DISPLAY=display, **extra)
    with tempfile.NamedTemporaryFile(mode="w+", suffix=".log", delete=False) as out:
        log = out.name
    with open(log, "w") as out:
        child = subprocess.Popen(wine.command([tests_exe, "--gtest_filter=EditorLinkedLabelChild." + test]), env=env,
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    seen = 0
    deadline = time.time() + 400
    while True:
        done = child.poll() is not None
        with open(log, errors="replace") as f:
            lines = f.read().splitlines()
        for line in lines[seen:]:
            if watch is not None:
                watch(line)
        seen = len(lines)
        if done:
            break
        if time.time() > deadline:
            child.kill()
            fail("the helper %s did not end:\n%s" % (test, "\n".join(lines)))
        time.sleep(0.3)
    os.unlink(log)
    text = "\n".join(lines)
    if child.returncode != 0:
        fail("the helper %s failed:\n%s" % (test, text))
    return text


def page_codes(ps, tmp):
    """The codes zbarimg reads on each page of a PostScript job."""
    out = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", ps],
                         capture_output=True, timeout=300)
    pages = out.stderr.decode("latin-1").count("%%BoundingBox:")
    codes = []
    for page in range(1, pages + 1):
        png = os.path.join(tmp, "page%d.png" % page)
        subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pnggray", "-r300",
                        "-dFirstPage=%d" % page, "-dLastPage=%d" % page, "-sOutputFile=" + png, ps],
                       check=True, timeout=300)
        r = subprocess.run(["zbarimg", "-q", "--raw", png], capture_output=True, timeout=300)
        codes.append(r.stdout.decode("latin-1").split())
    return codes


def new_job(prints, before):
    """The print job that appeared in the folder since the files before."""
    for _ in range(120):
        jobs = sorted(set(glob.glob(os.path.join(prints, "*.ps"))) - before)
        if jobs:
            # The spooler may still be writing it.
            time.sleep(2)
            return jobs[0]
        time.sleep(0.5)
    fail("no print job came out")


xvfb, display = start_xvfb(110)
editor = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display)
    wine.server_down()
    prepare_editor(wine, bindir, env)
    prints = tempfile.mkdtemp(prefix="wx_dblink_prints_")
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-printers.sh"), arch, prefix, bindir, prints, "--display"],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("the label printers cannot be installed: " + r.stdout + r.stderr)
    folder = tempfile.mkdtemp(prefix="wx_dblink_")
    cases = write_sources(folder)
    for kind, path, table in cases:
        label = os.path.join(folder, "people_%s.lbl" % kind)
        run_helper("WriteLinkedLabel", {"WX_LINK_SOURCE": windows_path(path), "WX_LINK_TABLE": table,
                                        "WX_LINK_LABEL": windows_path(label)})
    editor, _ = start_editor(wine, bindir, env)
    tmp = tempfile.mkdtemp(prefix="wx_dblink_pages_")
    for kind, path, table in cases:
        label = os.path.join(folder, "people_%s.lbl" % kind)
        for round_ in (1, 2):
            what = "%s label, opening %d" % (kind, round_)
            shot = os.path.join(folder, "shot_%s_%d" % (kind, round_))
            before = set(glob.glob(os.path.join(prints, "*.ps")))
            grid_problem = ["the grid was not reported"]

            def watch(line):
                m = re.match(r"GRID (-?\d+) (-?\d+) (\d+) (\d+) VIEWTOP (-?\d+)", line)
                if m:
                    png = out_png if (kind, round_) == ("csv", 2) else out_png[:-4] + "_%s_%d.png" % (kind, round_)
                    grid_problem[0] = screenshot_until(display, png, lambda p: check_grid(p, *map(int, m.groups())), 5)
                    open(shot, "w").close()
            extra = {"WX_LINK_LABEL": windows_path(label), "WX_LINK_SHOT": windows_path(shot)}
            if round_ == 1:
                extra["WX_LINK_SAVE"] = "1"
            output = run_helper("OpenPrintAndClose", extra, watch)
            if grid_problem[0]:
                problems.append("%s: %s" % (what, grid_problem[0]))
            if "RANGE default selected" in output:
                problems.append("%s: the print dialog chose the selected records with none ticked" % what)
            if "QUESTION" in output:
                problems.append("%s: closing asked to save changes (the label came back modified)" % what)
            if "PRINTED" not in output or "CLOSED" not in output:
                problems.append("%s: the helper did not get through:\n%s" % (what, output))
                continue
            job = new_job(prints, before)
            codes = page_codes(job, tmp)
            print("%s: %s has %d pages, codes %s" % (what, os.path.basename(job), len(codes), codes))
            if codes != [[c] for c in CODES]:
                problems.append("%s: the job's pages read %s, not one page per record %s" % (what, codes, CODES))
finally:
    end_display(wine, xvfb, editor, wait=30)

if problems:
    fail("\n".join(problems))
print("three sources: each label opened twice with its records in the pane, printed three pages with the records' "
      "codes and closed unmodified")
