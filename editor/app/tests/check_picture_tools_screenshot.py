#!/usr/bin/python3
"""Starts the real label editor under Xvfb and puts a made picture and a face
montage on its label through the picture gallery, then stores a logo with
the return-address dialog, as a user does it with the keyboard: xdotool
opens Insert > Make Picture, Insert > Face Montage and Tools > Add-ins >
Return Address. A helper of the app layer's test program (suite
EditorPictureToolsChild) presses the dialogs' OK, copies each inserted
object and checks the class in the copied layout data; Pillow checks that
the copy's picture is drawn (not blank), and `reg query` reads the stored
return address back from the prefix.

    check_picture_tools_screenshot.py SOURCE_DIR BIN_DIR ARCH PREFIX OUT_DIR
"""
import os
import sys
import threading
import time

from PIL import Image

src, bindir, arch, prefix, out_dir = sys.argv[1:6]
sys.path.insert(0, os.path.join(src, "tools", "wine"))
from winetest import Prefix, end_display, fail, prepare_editor, screenshot, start_editor, start_xvfb, xdotool, windows_path  # noqa: E402

wine = Prefix(arch, prefix, display=True)
RETURN_ADDRESS_KEY = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Settings\ReturnAddress"


def keys(env, window, sequence, title, problems):
    """Types the key sequence into the editor's main window until a window
    with the title shows."""
    for _ in range(5):
        xdotool(env, "windowfocus", "--sync", window)
        for key in sequence:
            xdotool(env, "key", "--clearmodifiers", key)
            time.sleep(0.7)
        for _ in range(50):
            if xdotool(env, "search", "--onlyvisible", "--name", "^%s$" % title).stdout.strip():
                return
            time.sleep(0.2)
        xdotool(env, "key", "Escape")
        time.sleep(0.5)
        xdotool(env, "key", "Escape")
        time.sleep(0.5)
    problems.append("%s did not open %s" % (" ".join(sequence), title))


def drawn(bmp):
    """None when the copied picture has drawn pixels, else why not."""
    with Image.open(bmp) as im:
        rgb = im.convert("RGB")
        w, h = rgb.size
        colours = rgb.getcolors(w * h) or []
        print("%s: %dx%d, %d colours" % (os.path.basename(bmp), w, h, len(colours)))
        if w < 8 or h < 8:
            return "the copied picture is only %dx%d" % (w, h)
        background = max(colours)[1] if colours else None
        ink = sum(n for n, c in colours if c != background)
        if ink < w * h * 0.02:
            return "the copied picture is blank (%d of %d pixels drawn)" % (ink, w * h)
    return None


os.makedirs(out_dir, exist_ok=True)
xvfb, display = start_xvfb(140)
editor = None
problems = []
outputs = []
try:
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    wine.server_down()
    prepare_editor(wine, bindir, env)
    # The logo: a small picture file of our own in the prefix.
    logo_unix = wine.drive_c(r"C:\users\Public\wx_logo.bmp")
    os.makedirs(os.path.dirname(logo_unix), exist_ok=True)
    Image.new("RGB", (60, 30), (200, 40, 40)).save(logo_unix)
    logo = r"C:\users\Public\wx_logo.bmp"
    wine.run(["reg", "delete", RETURN_ADDRESS_KEY, "/f"], env)
    editor, window = start_editor(wine, bindir, env)
    child = [os.path.join(bindir, "editor_app_tests.exe")]
    for menu_keys, page, cls, name in ((["alt+i", "m"], "Make Picture", "CPictObj", "made_picture.bmp"),
                                      (["alt+i", "f"], "Face Montage", "CMontageObj", "face_montage.bmp")):
        bmp = os.path.join(out_dir, name)
        if os.path.exists(bmp):
            os.remove(bmp)
        typing = threading.Thread(target=keys, args=(env, window, menu_keys, "Picture Gallery", problems))
        typing.start()
        code, output = wine.run(child + ["--gtest_filter=EditorPictureToolsChild.AcceptTheGallery"],
                                dict(env, WX_EXPECT_PAGE=page, WX_EXPECT_CLASS=cls, WX_PICTURE_OUT=windows_path(bmp)),
                                timeout=200)
        typing.join(timeout=120)
        outputs.append(output)
        if code != 0 or not os.path.exists(bmp):
            problems.append("%s did not go onto the label:\n%s" % (page, output))
            break
        problem = drawn(bmp)
        if problem:
            problems.append("%s: %s" % (page, problem))
    if not problems:
        screenshot(display, os.path.join(out_dir, "label.png"), required=False)
        typing = threading.Thread(target=keys, args=(env, window, ["alt+t", "n", "r"], "Return Address", problems))
        typing.start()
        code, output = wine.run(child + ["--gtest_filter=EditorPictureToolsChild.StoreTheLogo"], dict(env, WX_LOGO=logo),
                                timeout=200)
        typing.join(timeout=120)
        if code != 0:
            problems.append("the return address was not stored:\n" + output)
        else:
            for value, wanted in (("ImgPath", logo), ("UserImgPath1", logo)):
                code, text = wine.run(["reg", "query", RETURN_ADDRESS_KEY, "/v", value], env)
                if code != 0 or wanted.lower() not in text.lower():
                    problems.append("reg query %s: %s" % (value, text))
                else:
                    print("reg query %s: %s" % (value, wanted))
finally:
    end_display(wine, xvfb, editor, wait=30)

if problems:
    fail("\n".join(problems))
print("1 passed, 0 failed")
