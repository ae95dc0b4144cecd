#!/usr/bin/python3
"""Starts the real label editor under Xvfb, takes a screenshot with ImageMagick's
`import` and checks with Pillow that the white page of the new label stands
where the label view's mapping puts it.

    check_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG

The editor starts with the start-up action 1 (no dialog) and a fixed zoom, so
the view shows layout point (0, 0) at (72, 48) in the view and its first
update scrolls by (24, 16): the page's top-left corner is 48 pixels right of
and 32 pixels below the view's client origin. The paper is framed by its
outline on its edge and white inside. A helper of the app layer's test
program (suite EditorScreenshotChild) reports where the view is on the screen.
"""
import os
import re
import subprocess
import sys

from PIL import Image

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, prepare_editor, screenshot_until, start_xvfb  # noqa: E402

# Runs programs on the display, in its prefix (PREFIX-x).
wine = Prefix(arch, prefix, display=True)
WHITE = (255, 255, 255)


def check_page(png, vx, vy, vw, vh):
    """None when the page stands where the mapping puts it, else why not."""
    im = Image.open(png).convert("RGB")
    px = im.load()
    # Layout point (0, 0): (72, 48) in the view, less the first update's scroll.
    ox, oy = vx + 72 - 24, vy + 48 - 16
    # The paper's outline is drawn on its edge (the pixel of layout point
    # (0, 0) and its row and column); the paper is white inside it: a block of
    # at least 200 x 200 pixels (or to the view's edge) from (ox + 1, oy + 1)
    # on. A page one pixel off either way fails one of the two checks.
    span_x = min(200, vx + vw - ox - 2)
    span_y = min(200, vy + vh - oy - 2)
    if span_x < 50 or span_y < 50:
        return "the view is too small to show the page (%d x %d)" % (vw, vh)
    not_white = [(x, y) for y in range(oy + 1, oy + 1 + span_y, 5) for x in range(ox + 1, ox + 1 + span_x, 5)
                 if px[x, y] != WHITE]
    if not_white:
        return ("the page is not white at %s (colour %s); layout (0, 0) expected at (%d, %d)"
                % (not_white[0], px[not_white[0]], ox, oy))
    edge = [(ox, y) for y in range(oy, oy + span_y, 5)] + [(x, oy) for x in range(ox, ox + span_x, 5)]
    white_edge = [p for p in edge if px[p] == WHITE]
    if white_edge:
        return ("the paper's outline is missing at %s: the white area does not begin at the page's corner (%d, %d)"
                % (white_edge[0], ox, oy))
    print("white page found inside its outline at (%d, %d)" % (ox, oy))
    return None


xvfb, display = start_xvfb(80)

editor = None
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()  # a desktop left from an earlier display would not draw here
    prepare_editor(wine, bindir, env)
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    _, child_output = wine.run([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorScreenshotChild.*"],
                               env, timeout=400)
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", child_output, re.M)
    if not m:
        fail("the label view was not found:\n" + child_output)
    vx, vy, vw, vh = map(int, m.groups())
    print("label view at (%d, %d), %d x %d; screenshot %s" % (vx, vy, vw, vh, out_png))
    problem = screenshot_until(display, out_png, lambda png: check_page(png, vx, vy, vw, vh), 5)
finally:
    end_display(wine, xvfb, editor, wait=30)

if problem is not None:
    fail(problem)
