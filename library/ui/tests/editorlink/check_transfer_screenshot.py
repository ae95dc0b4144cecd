#!/usr/bin/python3
"""The Transfer Manager's main road in the running program: WxLib20 under
Xvfb in Transfer Manager mode, the test printer's configuration folder
holding a label, selected; a screenshot of that;
then the program's transfer command, which has the editor's stand-in export
the label's template profile, converts it through Xlat and stores it in the
printer peer.

    check_transfer_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

The display's prefix (PREFIX-x) gets the transfer printer of the library's
Wine printer tests (model 5130) and the editor's stand-in; the helpers are
the suite TransferShotChild of the editor-link tests. Checked: the printer's
own sum and length check passed; the stored header carries the printer's
model, kind 0x0100, the item's key and its title; the payload is what Xlat
makes of the stand-in's profile directly.
"""
import os
import re
import subprocess
import sys
import time

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, PrinterPeer, end_display, ended, fail, pixels, screenshot, start_xvfb,  # noqa: E402
                      window_rects)

# Runs programs on the display, in its prefix (PREFIX-x).
wine = Prefix(arch, prefix, display=True)
tests = os.path.join(bindir, "library_editorlink_tests.exe")
shot_dir_win = r"C:\libtransfer"
shot_dir = wine.drive_c(shot_dir_win)


def child(name, env):
    return wine.must([tests, "--gtest_filter=TransferShotChild." + name], "helper " + name, env)


def dark_pixels(png, rect):
    return sum(1 for p in pixels(png, rect) if sum(p) < 200)


os.makedirs(out_dir, exist_ok=True)
peer = PrinterPeer(src, "wx_transfer_peer_")
peer.command("reset")
peer.command("set model 5130")

xvfb, display = start_xvfb(80)

program = None
problems = []
try:
    endpoint = "tcp:127.0.0.1:%d" % peer.data_port
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1", WXLIB_TRN_DIR=shot_dir_win)
    wine.server_down()  # a desktop left from an earlier display would not draw here
    wine.must([os.path.join(bindir, "library_printer_wine_tests.exe"), "--gtest_filter=LibWinePrinterSetup.*"],
              "the transfer printer cannot be installed", env)
    subprocess.run(["rm", "-rf", shot_dir])
    text = child("Prepare", env)
    printer = re.search(r"^PRINTER (.+)$", text, re.M).group(1).strip()
    model = int(re.search(r"^MODEL ([0-9a-f]{4})$", text, re.M).group(1), 16)
    var = "WXFILO_" + "".join(c.upper() if c.isalnum() else "_" for c in printer)
    env[var] = endpoint

    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe"), "/trn"]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    code, text = wine.run([tests, "--gtest_filter=TransferShotChild.ShowLabel"], env)
    if code != 0:
        screenshot(display, os.path.join(out_dir, "transfer_failed.png"), required=False)
        fail("helper ShowLabel:\n" + text)
    rects = window_rects(text, ("WINDOW", "TREE", "LIST"))
    png = os.path.join(out_dir, "transfer_label.png")
    screenshot(display, png)
    if rects["LIST"][0] != 1:
        problems.append("the configuration folder lists %d items, not the one label" % rects["LIST"][0])
    if dark_pixels(png, rects["LIST"]) == 0 or dark_pixels(png, rects["TREE"]) == 0:
        problems.append("the tree or the list shows no text")
    print("Transfer Manager mode with the label: %s, screenshot %s" % (rects, png))

    child("Send", env)
    keys = ""
    for _ in range(600):
        keys = peer.command("keys")
        if keys:
            break
        time.sleep(0.1)
    events = peer.command("events")
    if keys != "1":
        problems.append("the printer holds the keys '%s', not the label under key 1 (events: %s)" % (keys, events))
    else:
        if "badsum" in events or "error" in events:
            problems.append("the printer's check failed: %s" % events)
        header_hex, data_hex = (peer.command("get 1").split(" ") + [""])[:2]
        header, data = bytes.fromhex(header_hex), bytes.fromhex(data_hex)
        got = (int.from_bytes(header[2:4], "little"), int.from_bytes(header[6:8], "little"),
               int.from_bytes(header[12:14], "little"), header[32:48].split(b"\0")[0])
        if got != (model, 0x0100, 1, b"Price tag"):
            problems.append("stored header (model, kind, key, title) %s" % (got,))
        direct = open(os.path.join(shot_dir, "direct.pd3"), "rb").read()
        if data != direct[64:]:
            problems.append("the payload (%d bytes) differs from Xlat's own conversion (%d bytes)" %
                            (len(data), len(direct) - 64))
    log = open(os.path.join(shot_dir, "fake editor.log"), encoding="cp1252").read()
    if "Export 4 " not in log or "/D" + printer not in log:
        problems.append("the editor was not asked for the template profile:\n" + log)
    png = os.path.join(out_dir, "transfer_sent.png")
    screenshot(display, png, required=False)
    child("Close", env)
    if not ended(program, 60):
        problems.append("the program did not end when its window was closed")
finally:
    end_display(wine, xvfb, program)
    peer.stop()

if problems:
    fail("; ".join(problems))
print("the label went through the editor and Xlat into the printer")
