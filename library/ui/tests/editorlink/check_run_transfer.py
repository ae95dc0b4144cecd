#!/usr/bin/python3
"""./run.sh's transfer printer end to end: a fresh prefix made as ./run.sh
makes it (tools/wine/run-setup.sh, with the transfer printer's port on a
printer peer of the test's own), then WxLib20 under Xvfb in Transfer Manager
mode as a user works with it:

- the program takes exactly the transfer printer "Wexly RK-230S" (its
  driver's name is the one its tree shows) and not the label printers
  beside it, which take no transfers: its tree's Transfer Manager side holds
  that printer and its files only;
- the two labels of its configuration folder converted through Xlat and
  sent: the peer holds both under their keys, its own byte
  sum check passed;
- the printer's folder lists both files; receiving one writes a
  printer-data file whose payload is the peer's;
- deleting one of the printer's files leaves the other in the peer.

The helpers are the suite RunTransferChild (and TransferShotChild.Close) of
the editor-link tests (the editor's stand-in exports the label's profile).

    check_run_transfer.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import glob
import os
import re
import subprocess
import sys
import time

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, PrinterPeer, end_display, ended, fail, screenshot, start_xvfb  # noqa: E402

wine = Prefix(arch, prefix, display=True)
tests = os.path.join(bindir, "library_editorlink_tests.exe")
work_win = r"C:\runtransfer"
PRINTER = "Wexly RK-230S"


def child(suite, name, env):
    code, text = wine.run([tests, "--gtest_filter=%s.%s" % (suite, name)], env)
    if code != 0:
        screenshot(display, os.path.join(out_dir, "failed_%s.png" % name), required=False)
        fail("helper %s.%s:\n%s" % (suite, name, text))
    return text


os.makedirs(out_dir, exist_ok=True)
peer = PrinterPeer(src, "wx_run_transfer_peer_")
peer.command("reset")
xvfb, display = start_xvfb(186)
program = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1", WXLIB_TRN_DIR=work_win)
    wine.make_afresh()
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-setup.sh"), arch, prefix, bindir,
                        os.path.join(out_dir, "prints"), "--display", "--endpoint",
                        "tcp:127.0.0.1:%d" % peer.data_port], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("./run.sh's set-up failed:\n" + r.stdout + r.stderr)
    text = child("RunTransferChild", "Prepare", env)
    printers = re.findall(r"^PRINTER (.*)\|(.*)\|([0-9a-f]{4})\s*$", text, re.M)
    print("transfer printers: %s" % printers)
    if [(p, d) for p, d, _ in printers] != [(PRINTER, PRINTER)]:
        fail("the program takes the transfer printers %s, not %s alone" % (printers, PRINTER))
    model = int(printers[0][2], 16)

    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe"), "/trn"]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The two labels sent together, as a user sends a folder's labels.
    stored = {}
    child("RunTransferChild", "SendAll", env)
    keys = peer.wait_keys_count(2)
    if len(keys) != 2:
        fail("after sending the two labels the printer holds the keys %s" % keys)
    time.sleep(2)  # the final message of the send is answered by itself
    screenshot(display, os.path.join(out_dir, "run_transfer_sent.png"), required=False)
    events = peer.command("events")
    if "badsum" in events or "error" in events:
        problems.append("the printer's check failed: %s" % events)
    for key in keys:
        header_hex, data_hex = (peer.command("get " + key).split(" ") + [""])[:2]
        data = bytes.fromhex(header_hex) + bytes.fromhex(data_hex)
        got = (int.from_bytes(data[2:4], "little"), int.from_bytes(data[6:8], "little"), data[32:48].split(b"\0")[0])
        print("stored under key %s: model %04x, kind %04x, title %s, %d bytes" % ((key,) + got + (len(data),)))
        if got[:2] != (model, 0x0100):
            problems.append("stored header (model, kind) %s" % (got[:2],))
        stored[got[2]] = (key, data)
    if sorted(stored) != [b"Bin", b"Shelf"]:
        problems.append("the printer holds the titles %s, not the two labels" % sorted(stored))

    text = child("RunTransferChild", "ReceiveOne", env)
    items = re.search(r"^TRANSFER_ITEMS (\d+)", text, re.M)
    if not items or items.group(1) != "2":
        problems.append("the Transfer Manager root holds %s items, not the transfer printer and its files" %
                        (items.group(1) if items else "no"))
    files = re.search(r"^FILES (\d+)", text, re.M)
    if not files or files.group(1) != "2":
        problems.append("the printer's folder lists %s files, not the two sent" % (files.group(1) if files else "no"))
    received = []
    transfer = wine.drive_c(work_win + r"\transfer")
    for _ in range(300):
        received = glob.glob(os.path.join(transfer, "**", "*.pd3"), recursive=True)
        if received and os.path.getsize(received[0]) >= 64:
            break
        time.sleep(0.2)
    time.sleep(1)
    screenshot(display, os.path.join(out_dir, "run_transfer_received.png"), required=False)
    if len(received) != 1:
        problems.append("receiving one of the printer's files wrote %s" % received)
    else:
        back = open(received[0], "rb").read()
        key, data = stored.get(back[32:48].split(b"\0")[0], (None, b""))
        print("received %s, %d bytes, the file under key %s" % (received[0], len(back), key))
        differ = [i for i in range(min(len(back), len(data))) if back[i] != data[i]]
        if key is None or back[64:] != data[64:] or len(back) != len(data):
            problems.append("the received file (%d bytes) is none of the printer's (differs at %s)" %
                            (len(back), differ[:20]))
        elif differ:
            print("the received header differs from the printer's at the bytes %s" % differ)
    time.sleep(2)
    child("RunTransferChild", "DeleteOne", env)
    keys = peer.wait_keys_count(1, 300)
    if len(keys) != 1 or keys[0] not in [k for k, _ in stored.values()]:
        problems.append("after deleting one file the printer holds the keys %s" % keys)
    else:
        print("after deleting one file the printer holds the key %s" % keys[0])
    screenshot(display, os.path.join(out_dir, "run_transfer_deleted.png"), required=False)
    child("TransferShotChild", "Close", env)
    if not ended(program, 60):
        problems.append("the program did not end when its window was closed")
finally:
    end_display(wine, xvfb, program, wait=10)
    peer.stop()

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
