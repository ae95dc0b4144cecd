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
import socket
import subprocess
import sys
import tempfile
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
winerun = os.path.join(src, "tools", "wine", "winerun")
wineenv = os.path.join(src, "tools", "wine", "wineenv.sh")
peer_script = os.path.join(src, "xfer", "tests", "printer_peer.py")
tests = os.path.join(bindir, "library_editorlink_tests.exe")
shot_dir_win = r"C:\libtransfer"
shot_dir = os.path.join(prefix + "-x", "drive_c", "libtransfer")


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


def child(name, env):
    code, text = wine([tests, "--gtest_filter=TransferShotChild." + name], env)
    if code != 0:
        fail("helper %s:\n%s" % (name, text))
    return text


class Peer:
    """The printer peer's control port: one command a line, one answer."""

    def __init__(self, info):
        values = dict(line.split("=", 1) for line in open(info).read().split())
        self.data_port = int(values["data"])
        self.sock = socket.create_connection(("127.0.0.1", int(values["control"])), timeout=30)
        self.pending = b""

    def command(self, line):
        self.sock.sendall((line + "\n").encode())
        while b"\n" not in self.pending:
            chunk = self.sock.recv(65536)
            if not chunk:
                fail("the peer closed its control port")
            self.pending += chunk
        answer, self.pending = self.pending.split(b"\n", 1)
        answer = answer.decode()
        if not answer.startswith("ok"):
            fail("peer: %s -> %s" % (line, answer))
        return answer[3:]


def dark_pixels(png, rect):
    _, x, y, w, h = rect
    im = Image.open(png).convert("RGB")
    box = (max(0, x), max(0, y), min(im.width, x + w), min(im.height, y + h))
    return sum(1 for p in im.crop(box).getdata() if sum(p) < 200)


os.makedirs(out_dir, exist_ok=True)
state = tempfile.mkdtemp(prefix="wx_transfer_peer_")
if subprocess.run([sys.executable, peer_script, "start", "--state-dir", state]).returncode != 0:
    fail("the printer peer did not start")
peer = Peer(os.path.join(state, "peer.info"))
peer.command("reset")
peer.command("set model 5130")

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
if xvfb.poll() is not None:
    fail("Xvfb did not start on :%d" % n)

program = None
problems = []
try:
    display = ":%d" % n
    endpoint = "tcp:127.0.0.1:%d" % peer.data_port
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1", WXLIB_TRN_DIR=shot_dir_win)
    server_down()  # a desktop left from an earlier display would not draw here
    code, text = wine([os.path.join(bindir, "library_printer_wine_tests.exe"),
                       "--gtest_filter=LibWinePrinterSetup.*"], env)
    if code != 0:
        fail("the transfer printer cannot be installed:\n" + text)
    subprocess.run(["rm", "-rf", shot_dir])
    text = child("Prepare", env)
    printer = re.search(r"^PRINTER (.+)$", text, re.M).group(1).strip()
    model = int(re.search(r"^MODEL ([0-9a-f]{4})$", text, re.M).group(1), 16)
    var = "WXFILO_" + "".join(c.upper() if c.isalnum() else "_" for c in printer)
    env[var] = endpoint

    program = subprocess.Popen([winerun, "--prefix", prefix, "--arch", arch, "--display",
                                os.path.join(bindir, "WxLib20.exe"), "/trn"], env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    code, text = wine([tests, "--gtest_filter=TransferShotChild.ShowLabel"], env)
    if code != 0:
        subprocess.run(["import", "-display", display, "-window", "root", os.path.join(out_dir, "transfer_failed.png")])
        fail("helper ShowLabel:\n" + text)
    rects = {}
    for name in ("WINDOW", "TREE", "LIST"):
        m = re.search(r"^%s (\d+) (-?\d+) (-?\d+) (\d+) (\d+)" % name, text, re.M)
        if not m:
            fail("the program's window was not reported (%s):\n%s" % (name, text))
        rects[name] = tuple(map(int, m.groups()))
    png = os.path.join(out_dir, "transfer_label.png")
    subprocess.run(["import", "-display", display, "-window", "root", png], check=True)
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
    subprocess.run(["import", "-display", display, "-window", "root", png], check=False)
    child("Close", env)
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
    subprocess.run([sys.executable, peer_script, "stop", "--state-dir", state])

if problems:
    fail("; ".join(problems))
print("the label went through the editor and Xlat into the printer")
