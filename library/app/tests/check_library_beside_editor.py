#!/usr/bin/python3
"""The label library started next to a label editor with unsaved labels
leaves the editor and its labels alone, the way ./run.sh starts both
(tools/run-program.sh, the part of run.sh after the build).

    check_library_beside_editor.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR

1. run-program.sh starts the editor without a DISPLAY: it makes its own Xvfb
   and says on which display it runs. Two new labels get a rectangle each
   (the drawing tool bar's rectangle tool, dragged with the mouse): two
   unsaved labels.
2. run-program.sh starts the library program ("/lib"), again without a
   DISPLAY, as "./run.sh --library /lib" does: it must join the running
   display (the library window shows there) and end nothing; the editor's
   process and window are still there.
3. The library is closed: the editor still runs. The editor is closed: it
   asks about both unsaved labels (the labels were never lost), is answered
   No, ends, and only then the first run-program.sh ends its display.
Screenshots of each step go to OUT_DIR.
"""
import os
import re
import subprocess
import sys
import time

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import (Prefix, close_window, fail, find_window, processes_of, screenshot, wait_for,  # noqa: E402
                      xdotool)

bindir = os.path.abspath(bindir)
build = os.path.dirname(bindir)
run_program = os.path.join(src, "tools", "run-program.sh")
wine = Prefix(arch, prefix, display=True)
os.makedirs(out_dir, exist_ok=True)
editor_exe = os.path.join(bindir, "Wxedit42.exe")
library_exe = os.path.join(bindir, "WxLib20.exe")


def start(program, args, log_name):
    """run-program.sh for program, without a DISPLAY, its output in a file."""
    # A user's start: no DISPLAY, and the questions go to the screen.
    env = dict(os.environ, WX_RUN_PREFIX=prefix)
    env.pop("DISPLAY", None)
    env.pop("WX_MSGBOX_AUTO", None)
    log = open(os.path.join(out_dir, log_name), "w")
    p = subprocess.Popen([run_program, arch, build, program] + args, env=env, stdin=subprocess.DEVNULL, stdout=log,
                         stderr=subprocess.STDOUT)
    return p, log.name


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


def editor_main(env, tries=50):
    """The editor's main window: captioned "Wexly Label Editor" or
    "Wexly Label Editor - [label]" (not its start-up question)."""
    return find_window(env, "^Wexly Label Editor( - |$)", tries)


def shot(name):
    screenshot(display, os.path.join(out_dir, name), required=False)


owner = joiner = None
display = None
try:
    wine.server_down()
    owner, owner_log = start("Wxedit42", [], "editor-run.log")
    m = None
    for _ in range(1200):
        m = re.search(r"runs on the virtual display (:\d+)", read(owner_log))
        if m or owner.poll() is not None:
            break
        time.sleep(0.1)
    if not m:
        fail("run-program.sh did not start its own display:\n" + read(owner_log))
    display = m.group(1)
    env = dict(os.environ, DISPLAY=display)
    main = find_window(env, "Wexly Label Editor", 1800)
    if main is None:
        shot("no_editor.png")
        fail("the editor's window never showed:\n" + read(owner_log))
    time.sleep(4)
    # The start-up question, if it is asked, goes away with Escape; then two
    # new labels, each with a rectangle drawn with the rectangle tool.
    xdotool(env, "key", "Escape")
    time.sleep(1)
    main = editor_main(env)
    for _ in range(2):
        xdotool(env, "windowactivate", "--sync", main)
        xdotool(env, "key", "ctrl+n")
        time.sleep(3)
        xdotool(env, "mousemove", "16", "223", "click", "1")
        time.sleep(0.5)
        xdotool(env, "mousemove", "110", "250", "mousedown", "1", "mousemove", "140", "300", "sleep", "0.3",
                "mousemove", "160", "320", "mouseup", "1")
        time.sleep(1)
    shot("1_editor_with_labels.png")
    editors = processes_of(editor_exe, unix_name=True)
    if not editors:
        fail("the editor is not running before the library starts")

    joiner, joiner_log = start("WxLib20", ["/lib"], "library-run.log")
    library = find_window(env, "Wexly Library", 1800)
    time.sleep(3)
    shot("2_library_beside_editor.png")
    if library is None:
        fail("the library's window did not show on the editor's display %s:\n%s" % (display, read(joiner_log)))
    if "starts beside the programs running on display " + display not in read(joiner_log):
        fail("the library did not join the running display:\n" + read(joiner_log))
    if not processes_of(editor_exe, unix_name=True) or editor_main(env) is None:
        fail("starting the library ended the editor:\n" + read(joiner_log))
    print("the library runs beside the editor on %s" % display)

    close_window(env, library)
    if not wait_for(lambda: joiner.poll() is not None, 60, 1):
        shot("3_library_not_closed.png")
        fail("the library did not end when closed")
    time.sleep(1)
    if not processes_of(editor_exe, unix_name=True):
        fail("closing the library ended the editor")
    shot("3_library_closed.png")

    # The editor asks about each unsaved label: both are still there.
    asked = 0
    close_window(env, editor_main(env))
    for _ in range(2):
        # The question carries the program's title alone; the main window
        # names the label after it.
        question = find_window(env, "^Wexly Label Editor$", 100)
        if question is None:
            break
        asked += 1
        shot("4_question_%d.png" % asked)
        xdotool(env, "windowactivate", "--sync", question)
        xdotool(env, "key", "n")
        time.sleep(2)
    if asked != 2:
        fail("the editor asked about %d unsaved labels, not 2" % asked)
    if not wait_for(lambda: owner.poll() is not None, 90, 1):
        fail("run-program.sh of the editor did not end with the editor:\n" + read(owner_log))
    if os.path.exists("/tmp/.X11-unix/X" + display[1:]) and wait_for(
            lambda: not os.path.exists("/tmp/.X11-unix/X" + display[1:]), 20, 0.5) is False:
        fail("the editor's display %s was left running" % display)
    print("the editor asked about its two unsaved labels and ended with its display")
finally:
    xvfb = re.search(r"\(Xvfb, pid (\d+)\)", read(owner_log)) if owner is not None else None
    for p in (joiner, owner):
        if p is not None and p.poll() is None:
            p.terminate()
            try:
                p.wait(timeout=60)
            except subprocess.TimeoutExpired:
                p.kill()
    wine.server_down()
    if xvfb:
        subprocess.run(["kill", xvfb.group(1)], stderr=subprocess.DEVNULL)
