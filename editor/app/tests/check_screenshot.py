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
import tempfile
import time

from PIL import Image

src, bindir, arch, prefix, out_png = sys.argv[1:6]
winerun = os.path.join(src, "tools", "wine", "winerun")
wineenv = os.path.join(src, "tools", "wine", "wineenv.sh")
WHITE = (255, 255, 255)


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def server_down():
    # Ends every program of the display's prefix (the editor started here).
    subprocess.run(["bash", "-c", 'source "$0"; wx_wine_env "$1" "$2"; wx_wine_server_down', wineenv, arch,
                    prefix + "-x"], check=False)


def wine(args, env, **kw):
    return subprocess.run([winerun, "--prefix", prefix, "--arch", arch, "--display"] + args, env=env, **kw)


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



n = 80
while os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
    n += 1
try:
    xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
except OSError as e:
    fail("Xvfb cannot be started: %s" % e)
for _ in range(100):
    if os.path.exists("/tmp/.X11-unix/X%d" % n) or xvfb.poll() is not None:
        break
    time.sleep(0.1)
if xvfb.poll() is not None or not os.path.exists("/tmp/.X11-unix/X%d" % n):
    fail("Xvfb did not start on :%d: %s" % (n, xvfb.stderr.read().decode(errors="replace")))

editor = None
try:
    env = dict(os.environ, DISPLAY=":%d" % n, WX_MSGBOX_AUTO="1")
    server_down()  # a desktop left from an earlier display would not draw here
    r = wine([os.path.join(bindir, "wx_fileprinter_setup.exe")], env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("the file printer cannot be installed: " + r.stdout + r.stderr)
    key = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    for name, value in (("StartAction", "1"), ("ViewZoom", "1000")):
        r = wine(["reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"], env, capture_output=True,
                 text=True)
        if r.returncode != 0:
            fail("reg add %s: %s" % (name, r.stdout + r.stderr))
    editor = subprocess.Popen([winerun, "--prefix", prefix, "--arch", arch, "--display",
                               os.path.join(bindir, "Wxedit42.exe")], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    # The child's output goes to a file, not a pipe: a Wine helper process
    # that the child happens to start (the desktop, a service) would inherit
    # a pipe and keep it open long after the child has ended.
    with tempfile.TemporaryFile(mode="w+") as out:
        wine([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=EditorScreenshotChild.*"], env,
             stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=400)
        out.seek(0)
        child_output = out.read()
    m = re.search(r"^VIEW (-?\d+) (-?\d+) (\d+) (\d+)", child_output, re.M)
    if not m:
        fail("the label view was not found:\n" + child_output)
    vx, vy, vw, vh = map(int, m.groups())
    print("label view at (%d, %d), %d x %d; screenshot %s" % (vx, vy, vw, vh, out_png))
    # The first paint may still be on its way on a busy machine: a few tries.
    problem = "no screenshot"
    for attempt in range(5):
        if attempt:
            time.sleep(2)
        r = subprocess.run(["import", "-display", ":%d" % n, "-window", "root", out_png], capture_output=True,
                           text=True)
        if r.returncode != 0:
            fail("import: " + r.stderr)
        problem = check_page(out_png, vx, vy, vw, vh)
        if problem is None:
            break
finally:
    server_down()
    if editor is not None:
        try:
            editor.wait(timeout=30)
        except subprocess.TimeoutExpired:
            editor.kill()
    xvfb.terminate()
    xvfb.wait()

if problem is not None:
    fail(problem)
