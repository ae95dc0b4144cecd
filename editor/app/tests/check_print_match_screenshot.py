#!/usr/bin/python3
"""Prints labels in the real label editor under Xvfb on ./run.sh's label
printer and checks that each print matches the screen (a session per label,
each on a new label):
- an EAN-13 barcode put on the label with the mouse and keys (Insert >
  Barcode, a click on the page, the property sheet's type list and data
  field) stands on the 300-dpi ghostscript render of the printed PostScript
  file where and as wide as the view shows it at 300 per cent, within
  0.3 mm; zbarimg reads its number from the print, and the printed page is
  as wide as the label;
- an arranged text (Insert > Arranged Text, a text typed into its sheet)
  reaches as far on every side on the render as in the view at 200 per
  cent, within 0.3 mm: no letter is cut off or drawn to another width.

    check_print_match_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

The printers are installed as ./run.sh installs them (tools/wine/
run-printers.sh, every job a new PostScript file of OUT_DIR/prints).
"""
import glob
import os
import re
import subprocess
import sys
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, end_display, ended, fail, screenshot, start_editor, start_xvfb, wait_for,  # noqa: E402
                      xdotool)

wine = Prefix(arch, prefix, display=True)
prints = os.path.join(out_dir, "prints")
BARCODE_ZOOM = 3.0  # the view's zoom: 300 per cent of the screen's 96 pixels an inch
ARRANGED_ZOOM = 2.0  # the whole arranged text is in the view
SCREEN_DPI = 96 * BARCODE_ZOOM
ARRANGED = "ARRANGED"
TOLERANCE_MM = 0.3
DATA = "590123412345"  # EAN-13 without its check digit (7)


def must(r, what):
    if r.returncode != 0:
        fail("%s: %s%s" % (what, r.stdout, r.stderr))
    return r


def key(env, *keys):
    must(xdotool(env, "key", "--delay", "80", *keys), "xdotool key")
    time.sleep(0.5)


def click(env, x, y):
    must(xdotool(env, "mousemove", str(x), str(y), "click", "1"), "xdotool click")
    time.sleep(0.8)


def window(env, name):
    """The visible X window whose title is name and its geometry (x, y,
    w, h), waited for up to 20 seconds; None when it never showed."""
    for _ in range(200):
        r = xdotool(env, "search", "--onlyvisible", "--name", "^%s$" % re.escape(name))
        ids = r.stdout.split()
        if ids:
            g = xdotool(env, "getwindowgeometry", "--shell", ids[0]).stdout
            v = dict(line.split("=") for line in g.split())
            return ids[0], (int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"]))
        time.sleep(0.1)
    return None


def grey(png):
    with Image.open(png) as im:
        g = im.convert("L")
        return g.width, g.height, g.load()


def page_corner(png):
    """The label page's top-left corner on the screen: the first pixel of
    its outline, found from the white inside of the page (the largest white
    area left of the object dock)."""
    w, h, px = grey(png)
    best = None
    for y in range(150, h - 100, 4):
        run = 0
        for x in range(0, 760):
            run = run + 1 if px[x, y] == 255 else 0
            if run == 60:
                x0 = x - 59
                best = (x0, y)
                break
        if best:
            break
    if best is None:
        return None
    x0, y = best
    # Along the row to the outline on the left, then up the column.
    while x0 > 0 and px[x0 - 1, y] == 255:
        x0 -= 1
    y0 = y
    while y0 > 0 and px[x0 + 5, y0 - 1] == 255:
        y0 -= 1
    return x0 - 1, y0 - 1


def bars(px, row, x_from, x_to, dpi, dark=96):
    """(first, last) dark column of the barcode on the row: from the first
    dark column after x_from on, as long as no light gap is wider than 2 mm
    (an EAN-13's widest space is 4 modules, its quiet zone 7)."""
    gap = int(2 * dpi / 25.4)
    first = last = None
    for x in range(x_from, x_to):
        if px[x, row] < dark:
            if first is None:
                first = x
            last = x
        elif last is not None and x - last > gap:
            break
    return (first, last) if first is not None else None


def tallest_bar_row(px, x_from, y_from, x_to, y_to):
    """The row crossing the most dark-to-light edges: the middle of the
    bars (not the digits below them)."""
    best, best_n = None, 0
    for y in range(y_from, y_to):
        n = sum(1 for x in range(x_from, x_to - 1) if (px[x, y] < 96) != (px[x + 1, y] < 96))
        if n > best_n:
            best, best_n = y, n
    return best, best_n


def set_zoom(env, zoom):
    keyname = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    # "EditText" 1: no new text waits for typing at the start, so the object
    # put on the label goes to the top of the page, where the view shows it.
    for name, value in (("StartAction", "1"), ("ViewZoom", str(int(zoom * 1000))), ("EditText", "1")):
        must(subprocess.run(wine.command(["reg", "add", keyname, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"]),
                            env=env, capture_output=True, text=True), "reg add " + name)


def session(display, env, zoom, name, put_object):
    """Starts the editor at the zoom on a new label, lets put_object(env,
    corner) put something on it, takes a screenshot and prints the label
    (File > Print, OK); (screenshot, page corner on it, print job)."""
    before = set(glob.glob(os.path.join(prints, "*.ps")))
    set_zoom(env, zoom)
    editor, main_window = start_editor(wine, bindir, env)
    try:
        xdotool(env, "windowactivate", "--sync", main_window)
        shot = os.path.join(out_dir, name + "-label.png")
        screenshot(display, shot)
        corner = page_corner(shot)
        if corner is None:
            fail("the new label's page is not on the screen (%s)" % shot)
        put_object(env, corner)
        time.sleep(1)
        screen_png = os.path.join(out_dir, name + "-screen.png")
        screenshot(display, screen_png)
        key(env, "ctrl+p")
        if window(env, "Print") is None:
            fail("the print dialog did not open")
        key(env, "Return")
        if not wait_for(lambda: set(glob.glob(os.path.join(prints, "*.ps"))) - before, 100, 0.2):
            fail("no print job came to %s" % prints)
        time.sleep(2)
        jobs = sorted(set(glob.glob(os.path.join(prints, "*.ps"))) - before)
    finally:
        wine.server_down()
        if not ended(editor, 30):
            editor.kill()
    if len(jobs) != 1:
        fail("%d print jobs, expected 1" % len(jobs))
    return screen_png, corner, jobs[0]


def put_barcode(env, corner):
    """Insert > Barcode, a click on the page 0.2 inch in from its corner, the
    property sheet's Type tab, EAN-13 (the list's fifth type), the Data tab
    and its field, the number typed, OK."""
    dpi = 96 * BARCODE_ZOOM
    key(env, "alt+i", "b")
    click(env, corner[0] + int(0.2 * dpi), corner[1] + int(0.2 * dpi))
    sheet = window(env, "Properties for Barcode")
    if sheet is None:
        fail("the barcode's property sheet did not open")
    _, (sx, sy, sw, sh) = sheet
    for dx, dy in ((87, 18), (41, 116), (33, 18), (203, 90)):
        click(env, sx + dx, sy + dy)
    must(xdotool(env, "type", "--delay", "60", DATA), "xdotool type")
    time.sleep(0.5)
    key(env, "Return")
    if not wait_for(lambda: window(env, "Properties for Barcode") is None, 50, 0.2):
        fail("the barcode's property sheet did not close")
    # Away from the barcode so that its handles do not show.
    click(env, corner[0] + int(0.1 * dpi), corner[1] + int(1.5 * dpi))
    key(env, "Escape")


def put_arranged_text(env, corner):
    """Insert > Arranged Text (the menu's third item), the text typed into
    the sheet's text field, OK: the text runs along the default guide, a
    slanted line across the label."""
    key(env, "alt+i", "Down", "Down", "Return")
    if window(env, "Properties for Arranged Text") is None:
        fail("the arranged text's property sheet did not open")
    must(xdotool(env, "type", "--delay", "60", ARRANGED), "xdotool type")
    time.sleep(0.5)
    key(env, "Return")
    if not wait_for(lambda: window(env, "Properties for Arranged Text") is None, 50, 0.2):
        fail("the arranged text's property sheet did not close")


def main():
    os.makedirs(out_dir, exist_ok=True)
    for f in glob.glob(os.path.join(prints, "*.ps")):
        os.remove(f)
    wine.make_afresh()
    xvfb, display = start_xvfb(130)
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    try:
        r = subprocess.run([os.path.join(src, "tools", "wine", "run-printers.sh"), arch, prefix, bindir, prints,
                            "--display"], env=env, capture_output=True, text=True)
        must(r, "run-printers.sh")
        # The Wine desktop as large as the display, as ./run.sh makes it.
        must(subprocess.run(wine.command(["reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default", "/d",
                                          "1280x1024", "/f"]), env=env, capture_output=True, text=True), "reg add desktop")
        wine.server_down()
        barcode = session(display, env, BARCODE_ZOOM, "barcode", put_barcode)
        arranged = session(display, env, ARRANGED_ZOOM, "arranged", put_arranged_text)
    finally:
        end_display(wine, xvfb)
    compare(*barcode)
    compare_arranged(*arranged)


def render_job(job, png):
    """Renders the print job at 300 dpi into png; (the job's text, the top
    row of the page the driver set up, the render as grey). The page starts
    at its top-left corner; a page shorter than the paper sits at the
    paper's bottom (PostScript counts from there): "0 <length> translate"
    gives its length in dots."""
    subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pnggray", "-r300", "-sOutputFile=" + png,
                    job], check=True)
    with open(job, "rb") as f:
        text = f.read()
    m = re.search(rb"\n0 (\d+) translate\n", text)
    if not m:
        fail("the print job sets up no page")
    render = grey(png)
    return text, render[1] - int(m.group(1)), render


def compare(screen_png, corner, job):
    render = os.path.join(out_dir, "barcode-print.png")
    text, page_top, (pw, ph, ppx) = render_job(job, render)
    r = subprocess.run(["zbarimg", "-q", "--raw", render], capture_output=True, text=True)
    if r.stdout.strip() != DATA + "7":
        fail("zbarimg read %r from the print, expected %s" % (r.stdout.strip(), DATA + "7"))
    # The page is as wide as the new label's medium, 62 mm x 100 mm (the
    # drawing is clipped to the page).
    clip = re.search(rb"\n0 0 (\d+) (\d+) rectclip\n", text)
    if not clip or abs(int(clip.group(1)) * 25.4 / 300 - 62) > TOLERANCE_MM:
        fail("the printed page is not 62 mm wide: %s" % (clip.group(0).strip() if clip else "no page clip"))
    prow, pn = tallest_bar_row(ppx, 0, page_top, pw, ph)
    sw, sh, spx = grey(screen_png)
    cx, cy = corner
    srow, sn = tallest_bar_row(spx, cx + 1, cy + 1, min(sw, cx + int(3 * SCREEN_DPI)), min(sh, cy + int(1.2 * SCREEN_DPI)))
    if pn < 40 or sn < 40:
        fail("no bars found (print row %s with %d edges, screen row %s with %d)" % (prow, pn, srow, sn))
    p = bars(ppx, prow, 0, pw, 300)
    s = bars(spx, srow, cx + 1, min(sw, cx + int(3 * SCREEN_DPI)), SCREEN_DPI)
    mm = lambda v, dpi: v * 25.4 / dpi  # noqa: E731
    print_left, print_width = mm(p[0], 300), mm(p[1] + 1 - p[0], 300)
    screen_left, screen_width = mm(s[0] - cx, SCREEN_DPI), mm(s[1] + 1 - s[0], SCREEN_DPI)
    print_top = mm(min(y for y in range(page_top, ph) if ppx[p[0], y] < 96) - page_top, 300)
    screen_top = mm(min(y for y in range(cy + 1, sh) if spx[s[0], y] < 96) - cy, SCREEN_DPI)
    print("barcode on the screen: left %.2f mm, top %.2f mm, %.2f mm wide; printed: left %.2f mm, top %.2f mm,"
          " %.2f mm wide" % (screen_left, screen_top, screen_width, print_left, print_top, print_width))
    problems = []
    for what, a, b in (("left edge", screen_left, print_left), ("top edge", screen_top, print_top),
                       ("width", screen_width, print_width)):
        if abs(a - b) > TOLERANCE_MM:
            problems.append("%s %.2f mm on the screen, %.2f mm printed" % (what, a, b))
    if problems:
        fail("the print does not match the screen: " + "; ".join(problems))


def ink_extent(px, x0, y0, x1, y1, dpi):
    """(left, top, right, bottom) of the ink in the box, in mm from (x0, y0):
    the first and last columns and rows holding at least 1.5 mm of dark
    pixels, so that a selection handle's small square does not count."""
    need = 1.5 * dpi / 25.4
    cols = [x for x in range(x0, x1) if sum(1 for y in range(y0, y1) if px[x, y] < 96) >= need]
    rows = [y for y in range(y0, y1) if sum(1 for x in range(x0, x1) if px[x, y] < 96) >= need]
    if not cols or not rows:
        return None
    mm = lambda v: v * 25.4 / dpi  # noqa: E731
    return mm(cols[0] - x0), mm(rows[0] - y0), mm(cols[-1] + 1 - x0), mm(rows[-1] + 1 - y0)


def compare_arranged(screen_png, corner, job):
    """The arranged text's ink on the print reaches as far as on the screen
    on every side: no letter is cut off, none drawn wider or narrower."""
    render = os.path.join(out_dir, "arranged-print.png")
    _, page_top, (pw, ph, ppx) = render_job(job, render)
    dpi = 96 * ARRANGED_ZOOM
    sw, sh, spx = grey(screen_png)
    cx, cy = corner
    # The label's first 60 x 58 mm: all of the text, inside the view, short of
    # the object's handles at its right and bottom edges.
    screen = ink_extent(spx, cx + 1, cy + 1, min(sw, cx + int(60 / 25.4 * dpi)), min(sh, cy + int(58 / 25.4 * dpi)),
                        dpi)
    printed = ink_extent(ppx, 0, page_top, min(pw, int(60 / 25.4 * 300)), min(ph, page_top + int(58 / 25.4 * 300)),
                         300)
    if screen is None or printed is None:
        fail("no arranged text found (screen %s, print %s)" % (screen, printed))
    print("arranged text on the screen: %.2f, %.2f to %.2f, %.2f mm; printed: %.2f, %.2f to %.2f, %.2f mm"
          % (screen + printed))
    problems = ["%s %.2f mm on the screen, %.2f mm printed" % (what, a, b)
                for what, a, b in zip(("left", "top", "right", "bottom"), screen, printed) if abs(a - b) > TOLERANCE_MM]
    if problems:
        fail("the arranged text does not print as the screen shows it: " + "; ".join(problems))


if __name__ == "__main__":
    main()
