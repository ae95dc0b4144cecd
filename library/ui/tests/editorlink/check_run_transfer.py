#!/usr/bin/python3
"""./run.sh's transfer printer end to end, the way a user goes: a fresh
prefix made as ./run.sh makes it (tools/wine/run-setup.sh, with the
transfer printer's port on a printer peer of the test's own), then WxLib20
under Xvfb started as `./run.sh --library /lib` starts it, worked with the
mouse and the keys (xdotool) and with the message boxes answered by clicks,
beside the label editor started first (as `./run.sh` starts it):

- the set-up registered the label editor of the build (not a stand-in): it
  exports the labels' templates for the converter;
- Mode > Transfer Manager shows exactly the transfer printer "Wexly RK-230S"
  (its computer folder, its Templates and Backups, the printer's own files)
  with its own name in the caption and the printer box, and not the label
  printers beside it, which take no transfers;
- File > Add Files puts two of the set-up's ready-made labels into the
  printer's Templates folder; with both selected the Send button is enabled
  and sends them: the peer holds both under their keys, its own byte sum
  check passed;
- the printer's folder lists both files; with one selected the Receive
  button is enabled and receives it into a new folder of Backups: a
  printer-data file whose payload is the peer's;
- the Delete key deletes one of the printer's files: the peer and the list
  then hold the other one only;
- started again without arguments, the program shows a label of its
  library with its preview (drawn by the hidden editor) and stays the
  active window, with the printer's files in its tree.

Every button is clicked only once the program shows it enabled; where it
does not, the test fails with a screenshot. The helpers that report where
things are (RunTransferChild.Prepare and .Report of the editor-link tests)
only look.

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
from winetest import (Prefix, PrinterPeer, end_display, ended, fail, find_window, screenshot,  # noqa: E402
                      start_xvfb, windows_path)

wine = Prefix(arch, prefix, display=True)
tests = os.path.join(bindir, "library_editorlink_tests.exe")
work_win = r"C:\runtransfer"
PRINTER = "Wexly RK-230S"
EDITOR_CLASS = r"HKCR\CLSID\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}\LocalServer32"
LABELS = [("Price tag", r"Products\Price tag.lbl"), ("Shipping box", r"Products\Shipping box.lbl")]
# How long a step may take on a loaded machine before it counts as failed.
STEP_WAIT = 90


def child(name, env):
    code, text = wine.run([tests, "--gtest_filter=RunTransferChild.%s" % name], env)
    if code != 0:
        screenshot(display, os.path.join(out_dir, "failed_%s.png" % name), required=False)
        fail("helper RunTransferChild.%s:\n%s" % (name, text))
    return text


class View:
    """What the program shows, as RunTransferChild.Report prints it."""

    def __init__(self, text):
        m = re.search(r"^TITLE (.*)$", text, re.M)
        self.title = m.group(1).strip() if m else ""
        m = re.search(r"^CAPTION (-?\d+) (-?\d+)", text, re.M)
        self.caption = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
        m = re.search(r"^MENUBAR (-?\d+) (-?\d+)", text, re.M)
        self.menubar = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
        self.nodes = {n: (int(x), int(y), s == "1") for n, x, y, s in re.findall(r"^NODE (\w+) (-?\d+) (-?\d+) (\d)", text, re.M)}
        m = re.search(r"^PRINTER_ITEMS (-?\d+)", text, re.M)
        self.printer_items = int(m.group(1)) if m else -1
        m = re.search(r"^LIST (\d+) (\d+)", text, re.M)
        self.count, self.selected = (int(m.group(1)), int(m.group(2))) if m else (-1, -1)
        self.rows = [(int(x), int(y), s == "1") for _, x, y, s in re.findall(r"^ROW (\d+) (-?\d+) (-?\d+) (\d)", text, re.M)]
        self.buttons = {n: (e == "1", int(x), int(y)) for n, e, x, y in re.findall(r"^BUTTON (\w+) (-?\d+) (-?\d+) (-?\d+)", text, re.M)}
        self.above = re.search(r"^ABOVE 1", text, re.M) is not None
        m = re.search(r"^FOREGROUND (\d) (.*?)\s*$", text, re.M)
        self.active, self.foreground = (m.group(1) == "1", m.group(2)) if m else (False, "")
        self.combo = re.findall(r"^COMBO (.*?)\s*$", text, re.M)
        self.dialogs = [(int(a), int(b), int(c), int(d), t, m) for a, b, c, d, t, m in
                        re.findall(r"^DIALOG (-?\d+) (-?\d+) (-?\d+) (-?\d+)\|(.*?)\|(.*?)\s*$", text, re.M)]

    def __str__(self):
        return "caption %r, active window %r, nodes %s, %d printer items, list %d (%d selected), buttons %s, " \
               "dialogs %s" % (self.title, self.foreground, sorted(self.nodes), self.printer_items, self.count, self.selected, self.buttons,
            [(t, m) for _, _, _, _, t, m in self.dialogs])


def view():
    code, text = wine.run([tests, "--gtest_filter=RunTransferChild.Report"], env)
    return View(text) if code == 0 else None


def await_view(ready, what, wait=STEP_WAIT, must=True):
    """The program's view once ready(view) holds; fails with a screenshot
    when it does not within wait seconds (answers None with must False)."""
    end = time.time() + wait
    last = None
    while time.time() < end:
        last = view()
        if last is not None and ready(last):
            return last
        time.sleep(0.5)
    if not must:
        return None
    png = os.path.join(out_dir, "failed_%s.png" % re.sub(r"\W+", "_", what))
    screenshot(display, png, required=False)
    fail("%s: not within %d s; the program shows %s (screenshot %s)" % (what, wait, last, png))


def xdo(*args, wait=0.4):
    subprocess.run(["xdotool"] + [str(a) for a in args], env=env, check=True)
    time.sleep(wait)


def click(point, wait=0.6):
    xdo("mousemove", point[0], point[1], wait=0.2)
    xdo("click", "1", wait=wait)


def message_box(what, wait=STEP_WAIT):
    """Waits for the program's message box (a dialog with a text), clicks
    its OK button and answers its text."""
    v = await_view(lambda v: any(d[5] and d[0] >= 0 for d in v.dialogs), "the message box of " + what, wait)
    okx, oky, _, _, title, text = next(d for d in v.dialogs if d[5] and d[0] >= 0)
    print("%s: %r" % (what, text))
    # The box comes with the program's window in front of the others (the
    # editor's window behind it included).
    if not v.above:
        png = os.path.join(out_dir, "behind_%s.png" % re.sub(r"\W+", "_", what))
        screenshot(display, png, required=False)
        problems.append("with the message box of %s the program's window stands behind another program's "
                        "(screenshot %s)" % (what, png))
    click((okx, oky), wait=1)
    await_view(lambda v: not any(d[5] == text for d in v.dialogs), "the message box of %s closed" % what, 30)
    return text


# Where the menu bar's menus stand from its left end (in the program's font).
MENUS = {"file": 14, "mode": 155}


def menu(name, letter, what, done):
    """Opens a menu of the menu bar with a click and picks an item with its
    letter, as a user does; waits for done(view). A click or key the program
    did not take (it was busy a moment) is tried again."""
    for attempt in range(3):
        v = view()
        click((v.menubar[0] + MENUS[name], v.menubar[1]), wait=1)
        xdo("key", letter, wait=1)
        v = await_view(done, what, 20 if attempt < 2 else STEP_WAIT, must=attempt == 2)
        if v is not None:
            return v
        xdo("key", "Escape", wait=0.5)
        xdo("key", "Escape", wait=0.5)


def press_enabled(v, name, what):
    """Clicks the tool bar's button once the program shows it enabled."""
    if name not in v.buttons or v.buttons[name][1] < 0:
        fail("the tool bar has no %s button: %s" % (name, v))
    v = await_view(lambda v: v.buttons.get(name, (False,))[0], "the %s button enabled %s" % (name, what), 20)
    click(v.buttons[name][1:])


def show_folder(v, node, count, what):
    """Clicks a tree item of the Transfer Manager and waits until it is the
    selected one and the list holds count items."""
    if node not in v.nodes:
        fail("the tree shows no %s item (%s): %s" % (node, what, v))
    click(v.nodes[node][:2])
    return await_view(lambda v: v.nodes.get(node, (0, 0, False))[2] and v.count == count,
                      "%s shown with %d items" % (what, count))


os.makedirs(out_dir, exist_ok=True)
peer = PrinterPeer(src, "wx_run_transfer_peer_")
peer.command("reset")
xvfb, display = start_xvfb(186)
program = None
problems = []
try:
    env = dict(os.environ, DISPLAY=display, WXLIB_TRN_DIR=work_win)
    env.pop("WX_MSGBOX_AUTO", None)
    wine.make_afresh()
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-setup.sh"), arch, prefix, bindir,
                        os.path.join(out_dir, "prints"), "--display", "--endpoint",
                        "tcp:127.0.0.1:%d" % peer.data_port], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("./run.sh's set-up failed:\n" + r.stdout + r.stderr)
    _, text = wine.run(["reg", "query", EDITOR_CLASS], env)
    if "wxedit42.exe" not in text.lower() or "fakeeditor" in text.lower():
        fail("the set-up did not register the label editor of the build:\n" + text)
    text = child("Prepare", env)
    printers = re.findall(r"^PRINTER (.*)\|(.*)\|([0-9a-f]{4})\s*$", text, re.M)
    print("transfer printers: %s" % printers)
    if [(p, d) for p, d, _ in printers] != [(PRINTER, PRINTER)]:
        fail("the program takes the transfer printers %s, not %s alone" % (printers, PRINTER))
    model = int(printers[0][2], 16)

    # The user's editor first, as `./run.sh` starts it; the library joins
    # it on its display. The editor's start-up question goes with Escape.
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if find_window(env, "Wexly Label Editor") is None:
        fail("the editor's window never showed")
    time.sleep(4)
    xdo("key", "Escape", wait=1)

    # ./run.sh --library /lib, then Mode > Transfer Manager with the keys.
    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe"), "/lib"]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    v = await_view(lambda v: v.title != "" and v.count >= 0, "the library's window")
    if v.printer_items != -1:
        problems.append("Library mode shows the Transfer Manager: %s" % v)
    # The window made the active one as a user does: a click on its caption.
    click(v.caption)
    v = menu("mode", "t", "Mode > Transfer Manager shows the transfer printer and its files",
             lambda v: v.printer_items >= 0 and "printer" in v.nodes and "templates" in v.nodes)
    if v.printer_items != 2:
        problems.append("the Transfer Manager root holds %d items, not the transfer printer's two" % v.printer_items)
    if [c for c in v.combo[1:]] != [PRINTER]:
        problems.append("the printer box offers %s" % v.combo)
    if v.buttons.get("send", (True,))[0] or v.buttons.get("receive", (True,))[0]:
        problems.append("Send or Receive is enabled with nothing selected: %s" % v)
    screenshot(display, os.path.join(out_dir, "run_transfer_mode.png"), required=False)

    # The labels into Templates through File > Add Files.
    v = show_folder(v, "templates", 0, "Templates")
    if not v.title.startswith(PRINTER + " (") or "\\" not in v.title:
        problems.append("the caption of the printer's Templates folder is %r" % v.title)
    for n, (title, label) in enumerate(LABELS, 1):
        v = menu("file", "a", "the Add Files dialog", lambda v: any(d[2] >= 0 for d in v.dialogs))
        field = next(d for d in v.dialogs if d[2] >= 0)
        click((field[2], field[3]))
        path = windows_path(os.path.join(bindir, "AutoFormat", *label.split("\\")))
        xdo("type", "--delay", "20", path, wait=0.5)
        xdo("key", "Return", wait=1)
        v = await_view(lambda v: v.count == n and not v.dialogs, "%s added to Templates" % title)
    # Both selected with the mouse and the keys: the first row clicked, the
    # last one added with Shift+End.
    # (The preview of the clicked label is drawn first: the hidden editor,
    # which draws it, may hold the keyboard for a moment meanwhile.)
    click(v.rows[0][:2], wait=3)
    for attempt in range(3):
        xdo("key", "shift+End", wait=1)
        v = await_view(lambda v: v.selected in (1, 2), "the labels selected")
        if v.selected == 2:
            break
        time.sleep(2)
    v = await_view(lambda v: v.selected == 2, "both labels selected", 10)
    screenshot(display, os.path.join(out_dir, "run_transfer_templates.png"), required=False)

    press_enabled(v, "send", "with the two labels selected")
    message_box("Send (the question)")
    keys = peer.wait_keys_count(2)
    if len(keys) != 2:
        fail("after sending the two labels the printer holds the keys %s" % keys)
    done = message_box("Send (the result)")
    screenshot(display, os.path.join(out_dir, "run_transfer_sent.png"), required=False)
    events = peer.command("events")
    if "badsum" in events or "error" in events:
        problems.append("the printer's check failed: %s" % events)
    stored = {}
    for key in keys:
        header_hex, data_hex = (peer.command("get " + key).split(" ") + [""])[:2]
        data = bytes.fromhex(header_hex) + bytes.fromhex(data_hex)
        got = (int.from_bytes(data[2:4], "little"), int.from_bytes(data[6:8], "little"), data[32:48].split(b"\0")[0])
        print("stored under key %s: model %04x, kind %04x, title %s, %d bytes" % ((key,) + got + (len(data),)))
        if got[:2] != (model, 0x0100):
            problems.append("stored header (model, kind) %s" % (got[:2],))
        stored[got[2]] = (key, data)
    # The converter keeps the first ten characters of a template's title.
    if sorted(stored) != sorted(t[:10].encode() for t, _ in LABELS):
        problems.append("the printer holds the titles %s, not the two labels" % sorted(stored))

    # The printer's files: one received.
    v = show_folder(view(), "printer", 2, "the printer's folder")
    if not v.title.startswith(PRINTER + " - "):
        problems.append("the caption of the printer's folder is %r" % v.title)
    if v.buttons.get("send", (True,))[0]:
        problems.append("Send is enabled in the printer's folder")
    click(v.rows[0][:2])
    v = await_view(lambda v: v.selected == 1, "one of the printer's files selected")
    press_enabled(v, "receive", "with one of the printer's files selected")
    message_box("Receive (the question)")
    received = []
    transfer = wine.drive_c(work_win + r"\transfer")
    for _ in range(300):
        received = glob.glob(os.path.join(transfer, "**", "*.pd3"), recursive=True)
        if received and os.path.getsize(received[0]) >= 64:
            break
        time.sleep(0.2)
    message_box("Receive (the result)")
    v = await_view(lambda v: "backup1" in v.nodes and v.nodes["backup1"][2] and v.count == 1,
                   "the received file listed in a new folder of Backups")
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

    # One of the printer's files deleted with the Delete key.
    v = show_folder(v, "printer", 2, "the printer's folder again")
    click(v.rows[0][:2])
    await_view(lambda v: v.selected == 1, "one of the printer's files selected for deleting")
    xdo("key", "Delete", wait=1)
    message_box("Delete")
    keys = peer.wait_keys_count(1, 300)
    if len(keys) != 1 or keys[0] not in [k for k, _ in stored.values()]:
        problems.append("after deleting one file the printer holds the keys %s" % keys)
    else:
        print("after deleting one file the printer holds the key %s" % keys[0])
    await_view(lambda v: v.nodes.get("printer", (0, 0, False))[2] and v.count == 1,
               "the printer's folder listing the one file left")
    screenshot(display, os.path.join(out_dir, "run_transfer_deleted.png"), required=False)

    v = view()
    click((v.menubar[0] + MENUS["file"], v.menubar[1]), wait=1)
    xdo("key", "x", wait=1)
    if not ended(program, 60):
        problems.append("the program did not end with File > Exit")

    # Started again beside the editor as `./run.sh --library` starts it (the
    # Transfer Manager), untouched: its first list shows a label of the
    # library with its preview, which the hidden editor draws. The program
    # stays the active one and shows the ready printer's files all the same.
    program = subprocess.Popen(wine.command([os.path.join(bindir, "WxLib20.exe")]), env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    v = await_view(lambda v: v.count > 0 and "printer" in v.nodes, "the Transfer Manager started again")
    time.sleep(5)  # the preview drawn
    v = view()
    screenshot(display, os.path.join(out_dir, "run_transfer_again.png"), required=False)
    if v is None or not v.active or v.printer_items != 2:
        problems.append("started again beside the editor, the program is not the active one or lacks the "
                        "printer's files: %s" % v)
    # File > Exit, after a click on the caption (where a user's eyes are).
    for _ in range(3):
        v = view()
        if v is not None:
            click((v.menubar[0] + MENUS["file"], v.menubar[1]), wait=1)
        xdo("key", "x", wait=1)
        if ended(program, 20):
            break
    else:
        screenshot(display, os.path.join(out_dir, "failed_exit_again.png"), required=False)
        problems.append("the program started again did not end with File > Exit")
    program = editor
finally:
    end_display(wine, xvfb, program, wait=10)
    peer.stop()

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
