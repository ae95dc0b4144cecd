#!/usr/bin/python3
"""A label registered in the library by the label editor appears in the
library program: both real programs, one after the other, under Xvfb.

    check_register_roundtrip.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_PNG

In a new display prefix (PREFIX-x), whose library profile names the
library's folder, a helper of the editor's app-layer test program (suite
RegisterRoundTripChild) writes a label holding a red rectangle, opens it in
Wxedit42.exe and saves it with File > Save; the editor asks whether to
register the label in the library and gets Yes (WX_MSGBOX_AUTO=6). Then
WxLib20.exe starts in Library mode on that folder. A helper of the library's
app-layer test program (suite LibRegisterChild) reports the window's title
and the contents list's items with the screen rectangles of their pictures:
the list shows All Items in its thumbnail view, with one picture, which the
screenshot shows red (the label's thumbnail). Switched to the details view,
the list names that item Jam.lbl, at the label's path.
"""
import os
import re
import subprocess
import sys

src, bindir, arch, prefix, out_png = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, end_display, ended, fail, pixels, prepare_editor, screenshot_until,  # noqa: E402
                      start_xvfb)

wine = Prefix(arch, prefix, display=True)
LIBRARY_KEY = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Library\2.0\Folder"
BASE = r"C:\regtrip\base"
LABEL = r"C:\regtrip\Jam.lbl"


def red(p):
    return p[0] > 170 and p[1] < 90 and p[2] < 90


def report(env):
    """(title, [(name, path, (count, left, top, width, height))]) as the
    helper printed them."""
    _, text = wine.run([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibRegisterChild.*"], env)
    m = re.search(r"^TITLE (.*)$", text, re.M)
    if not m:
        fail("the library's window was not reported:\n" + text)
    items = [(g[4].strip(), g[5].strip(), (1,) + tuple(map(int, g[:4])))
             for g in re.findall(r"^ITEM \d+ (-?\d+) (-?\d+) (\d+) (\d+) ([^\t\n]*)\t(.*)$", text, re.M)]
    return m.group(1).strip(), items


xvfb, display = start_xvfb(74)
program = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="6")
    # A new profile: the editor's library question has its do-not-ask-again
    # flag there, set by the answer.
    wine.make_afresh()
    prepare_editor(wine, bindir, env)
    os.makedirs(wine.drive_c(BASE))
    wine.must(["reg", "add", LIBRARY_KEY, "/v", "BaseFolder", "/d", BASE, "/f"], "reg add BaseFolder", env)
    wine.must([os.path.join(bindir, "editor_app_tests.exe"), "--gtest_filter=RegisterRoundTripChild.*"],
              "the editor did not save the label with Yes to the library question",
              dict(env, WX_ROUNDTRIP_LABEL=LABEL), timeout=400)
    if not os.path.exists(os.path.join(wine.drive_c(BASE), "library.idx")):
        fail("the editor wrote no library.idx in the library's folder " + BASE)

    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe"), "/lib"]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    title, items = report(env)
    print("library, thumbnails: %s; items %s" % (title, items))
    if not title.startswith("All Items"):
        problems.append("the library shows %r, not All Items" % title)
    if len(items) != 1:
        problems.append("%d pictures in the thumbnail view, expected the label's only" % len(items))
    else:
        rect = items[0][2]

        def check(png):
            n = sum(1 for p in pixels(png, rect) if red(p))
            if n < 50:
                return ["%d red pixels in the item's picture at %s: no thumbnail of the label" % (n, rect[1:])]
            return []

        # On a loaded machine the picture was seen to come up to 13 seconds
        # after the list was filled: half a minute is allowed.
        problems += screenshot_until(display, out_png, check, 15)
        print("screenshot %s" % out_png)
    title, items = report(dict(env, WXLIB_REPORT_DETAILS="1"))
    print("library, details: %s; items %s" % (title, items))
    label_path = LABEL.lower()
    if [(name, path.lower()) for name, path, _ in items] != [("Jam.lbl", label_path)]:
        problems.append("the details view lists %s, expected Jam.lbl at %s" % (items, LABEL))
    wine.run([os.path.join(bindir, "library_app_tests.exe"), "--gtest_filter=LibScreenshotChild.CloseWindow"], env)
    if not ended(program, 60):
        problems.append("the library did not end when its window was closed")
finally:
    end_display(wine, xvfb, program)

if problems:
    fail("; ".join(problems))
print("the label registered by the editor is listed by the library with its thumbnail")
