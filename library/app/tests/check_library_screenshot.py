#!/usr/bin/python3
"""Shows the label library program WxLib20 under Xvfb on a prepared library,
in Library and in Transfer Manager mode, takes a screenshot of each with
ImageMagick's `import` and checks them with Pillow.

    check_library_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

The display's prefix (PREFIX-x) gets the transfer printers of the library's
Wine printer tests and a library with folders and pictures on both sides
(helpers of the app layer's test program, suite LibScreenshotChild). The
program starts with "/lib"; a second start with "/trn" hands the running one
over to Transfer Manager mode. Library mode must show the pictures'
thumbnails in the contents list, Transfer Manager mode the details list and
the six Transfer Manager buttons; both show the folder tree.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
winerun = os.path.join(src, "tools", "wine", "winerun")
wineenv = os.path.join(src, "tools", "wine", "wineenv.sh")


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def server_down():
    subprocess.run(["bash", "-c", 'source "$0"; wx_wine_env "$1" "$2"; wx_wine_server_down', wineenv, arch,
                    prefix + "-x"], check=False)


def wine(args, env, timeout=300):
    """Runs a program of the display's prefix; its output goes through a
    file, since a helper process it starts would keep a pipe open."""
    with tempfile.TemporaryFile(mode="w+") as out:
        r = subprocess.run([winerun, "--prefix", prefix, "--arch", arch, "--display"] + args, env=env,
                           stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, timeout=timeout)
        out.seek(0)
        return r.returncode, out.read()


def report(env, buttons):
    code, text = wine([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.ReportWindow"],
                      dict(env, WXLIB_SHOT_BUTTONS=str(buttons)))
    values = {}
    for name in ("WINDOW", "TREE", "LIST", "TOOLBAR"):
        m = re.search(r"^%s (\d+) (-?\d+) (-?\d+) (\d+) (\d+)" % name, text, re.M)
        if not m:
            fail("the program's window was not reported (%s):\n%s" % (name, text))
        values[name] = tuple(map(int, m.groups()))
    return values


def pixels(png, rect):
    _, x, y, w, h = rect
    im = Image.open(png).convert("RGB")
    box = (max(0, x), max(0, y), min(im.width, x + w), min(im.height, y + h))
    return list(im.crop(box).getdata())


def near(p, colour, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def shoot(display, png):
    r = subprocess.run(["import", "-display", display, "-window", "root", png], capture_output=True, text=True)
    if r.returncode != 0:
        fail("import: " + r.stderr)


def check_library(png, v):
    problems = []
    if v["TREE"][0] < 6:
        problems.append("the folder tree holds %d items" % v["TREE"][0])
    if v["LIST"][0] < 4:
        problems.append("the contents list holds %d items" % v["LIST"][0])
    if v["TOOLBAR"][0] != 4:
        problems.append("the tool bar has %d buttons, Library mode has 4" % v["TOOLBAR"][0])
    data = pixels(png, v["LIST"])
    for name, colour in (("Sale.bmp", (200, 30, 30)), ("Logo.bmp", (20, 60, 200))):
        if not any(near(p, colour) for p in data):
            problems.append("no thumbnail of %s (colour %s) in the contents list" % (name, colour))
    if not any(sum(p) < 200 for p in pixels(png, v["TREE"])):
        problems.append("the folder tree shows no text")
    return problems


def check_transfer(png, v):
    problems = []
    if v["TOOLBAR"][0] != 6:
        problems.append("the tool bar has %d buttons, Transfer Manager mode has 6" % v["TOOLBAR"][0])
    if v["LIST"][0] < 1:
        problems.append("the contents list is empty")
    if v["TREE"][0] < 4:
        problems.append("the folder tree holds %d items" % v["TREE"][0])
    if not any(sum(p) < 200 for p in pixels(png, v["LIST"])):
        problems.append("the details list shows no text")
    return problems


n = 70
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

os.makedirs(out_dir, exist_ok=True)
program = None
problems = []
try:
    display = ":%d" % n
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1", WXLIB_SHOT_DIR=r"C:\libshot")
    server_down()  # a desktop left from an earlier display would not draw here
    code, text = wine([os.path.join(bindir, "library_printer_wine_tests.exe"),
                       "--gtest_filter=LibWinePrinterSetup.*"], env)
    if code != 0:
        fail("the transfer printers cannot be installed:\n" + text)
    shutil.rmtree(os.path.join(prefix + "-x", "drive_c", "libshot"), ignore_errors=True)
    code, text = wine([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.PrepareLibrary"],
                      env)
    if code != 0:
        fail("the library cannot be prepared:\n" + text)
    program = subprocess.Popen([winerun, "--prefix", prefix, "--arch", arch, "--display",
                                os.path.join(bindir, "WxLib20.exe"), "/lib"], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lib = report(env, 4)
    lib_png = os.path.join(out_dir, "library_mode.png")
    for attempt in range(4):
        if attempt:
            time.sleep(2)
        shoot(display, lib_png)
        found = check_library(lib_png, lib)
        if not found:
            break
    problems += ["Library mode: " + p for p in found]
    print("Library mode: %s, screenshot %s" % (lib, lib_png))

    # A second start hands the running program over to Transfer Manager mode.
    code, text = wine([os.path.join(bindir, "WxLib20.exe"), "/trn"], env, timeout=120)
    trn = report(env, 6)
    trn_png = os.path.join(out_dir, "transfer_mode.png")
    for attempt in range(4):
        if attempt:
            time.sleep(2)
        shoot(display, trn_png)
        found = check_transfer(trn_png, trn)
        if not found:
            break
    problems += ["Transfer Manager mode: " + p for p in found]
    print("Transfer Manager mode: %s, screenshot %s" % (trn, trn_png))
    wine([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.CloseWindow"], env)
    try:
        program.wait(timeout=60)
    except subprocess.TimeoutExpired:
        problems.append("the program did not end when its window was closed")
finally:
    server_down()
    if program is not None and program.poll() is None:
        program.kill()
    xvfb.terminate()
    xvfb.wait()

if problems:
    fail("; ".join(problems))
print("both modes shown as expected")
