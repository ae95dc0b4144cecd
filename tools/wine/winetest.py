"""Helpers of the Python test drivers that run the build's programs under Wine
(through winerun), on Xvfb when they take screenshots.

A driver imports this module from the source tree it is given:

    sys.path.insert(0, os.path.join(SOURCE_DIR, "tools", "wine"))
    import winetest
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


class Prefix:
    """A Wine prefix of one architecture. With display set, programs run on
    the X display of the caller's DISPLAY, in winerun's display prefix
    (PREFIX-x) instead of PREFIX with the null display driver. env, timeout,
    timeout_code and drop_fixme are the defaults of run (see there)."""

    def __init__(self, arch, prefix, display=False, env=None, timeout=300, timeout_code=None, drop_fixme=False):
        self.arch = arch
        self.prefix = prefix
        self.display = display
        self.env = env
        self.timeout = timeout
        self.timeout_code = timeout_code
        self.drop_fixme = drop_fixme
        self.winerun = os.path.join(HERE, "winerun")

    @property
    def root(self):
        """The folder the programs actually run in."""
        return self.prefix + "-x" if self.display else self.prefix

    def command(self, args):
        """The command line that runs args in the prefix."""
        display = ["--display"] if self.display else []
        return [self.winerun, "--prefix", self.prefix, "--arch", self.arch] + display + args

    def run(self, args, env=None, timeout=None):
        """Runs a program in the prefix with the environment env; returns its
        exit code and output. The output goes through a file, not a pipe: a
        Wine helper process the program starts (the desktop, a service, a COM
        server) inherits the handles and would keep a pipe open long after
        the program has ended. With timeout_code set, a program that overruns
        its time gives that code instead of raising
        subprocess.TimeoutExpired; with drop_fixme, Wine's "fixme:" lines are
        left out of the output."""
        with tempfile.TemporaryFile(mode="w+") as out:
            try:
                code = subprocess.run(self.command(args), env=self.env if env is None else env,
                                      stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                      timeout=self.timeout if timeout is None else timeout).returncode
            except subprocess.TimeoutExpired:
                if self.timeout_code is None:
                    raise
                code = self.timeout_code
            out.seek(0)
            if self.drop_fixme:
                text = "".join(line for line in out if not line.startswith("fixme:"))
            else:
                text = out.read()
        return code, text

    def must(self, args, what, env=None, timeout=None):
        """Runs a program as run does; when it fails, fails the test with
        what and the program's output. Returns the output."""
        code, text = self.run(args, env, timeout)
        if code != 0:
            fail("%s:\n%s" % (what, text))
        return text

    def server_down(self):
        """Ends every program of the prefix and its wineserver."""
        subprocess.run(["bash", "-c", 'source "$0"; wx_wine_env "$1" "$2"; wx_wine_server_down',
                        os.path.join(HERE, "wineenv.sh"), self.arch, self.root], check=False)

    def make_afresh(self):
        """Ends the prefix's programs and removes it; the next program run
        in it makes it anew."""
        self.server_down()
        shutil.rmtree(self.root, ignore_errors=True)

    def drive_c(self, path):
        """The Unix path of a C: path of the prefix."""
        return os.path.join(self.root, "drive_c", path[3:].replace("\\", "/"))


def windows_path(path):
    """The Windows path (drive Z:) of a Unix path."""
    return "Z:" + path.replace("/", "\\")


def processes_of(exe, unix_name=False):
    """Ids of the processes running the program exe (a Unix path), found by
    its Windows path on their command line; with unix_name by its Unix path
    as well, leaving out the winerun scripts that were given that path."""
    names = [windows_path(exe).lower()]
    if unix_name:
        names.append(exe.lower())
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace").lower()
        except OSError:
            continue
        if any(name in cmd for name in names) and not (unix_name and "winerun" in cmd):
            found.append(pid)
    return found


def wait_for(done, tries, step):
    """Asks done() up to tries times, step seconds apart, until it is true;
    returns whether it is true at the end."""
    for _ in range(tries):
        if done():
            return True
        time.sleep(step)
    return done()


def prepare_editor(wine, bindir, env):
    """Installs the file printer in the display prefix and has the label
    editor start on an empty new label at 100 per cent, without its start-up
    dialog (the screenshot drivers of the editor): "EditText" 1 keeps
    in-place editing but starts no text object on new labels."""
    r = subprocess.run(wine.command([os.path.join(bindir, "wx_fileprinter_setup.exe")]), env=env,
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail("the file printer cannot be installed: " + r.stdout + r.stderr)
    key = r"HKCU\Software\Dorvane Industries, Ltd.\Wexly Label Editor\4.2\Layout Settings"
    for name, value in (("StartAction", "1"), ("ViewZoom", "1000"), ("EditText", "1")):
        r = subprocess.run(wine.command(["reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", value, "/f"]),
                           env=env, capture_output=True, text=True)
        if r.returncode != 0:
            fail("reg add %s: %s" % (name, r.stdout + r.stderr))


def xdotool(env, *args, check=False):
    """Runs xdotool on the display of env; its completed process. With
    check, a failing xdotool fails the test with its message."""
    r = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True)
    if check and r.returncode != 0:
        fail("xdotool %s: %s" % (" ".join(args), r.stdout + r.stderr))
    return r


def find_window(env, name, tries=600):
    """The first visible X window whose name matches name (a regular
    expression), asked for tries times 0.1 seconds apart; None when none
    showed."""
    for _ in range(tries):
        r = xdotool(env, "search", "--onlyvisible", "--name", name)
        if r.stdout.strip():
            return r.stdout.split()[0]
        time.sleep(0.1)
    return None


def close_window(env, win):
    """Clicks the close box of a top-level window (its caption's right end)."""
    r = xdotool(env, "getwindowgeometry", "--shell", win)
    geo = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    xdotool(env, "mousemove", str(int(geo["X"]) + int(geo["WIDTH"]) - 12), str(int(geo["Y"]) + 12))
    time.sleep(0.3)
    xdotool(env, "click", "1")


def press(env, *keys):
    """Presses each key (xdotool's names) in turn, 0.4 seconds apart."""
    for k in keys:
        xdotool(env, "key", k)
        time.sleep(0.4)


def type_text(env, text):
    """Types the text as keys, 60 ms apart."""
    xdotool(env, "type", "--delay", "60", text)
    time.sleep(0.3)


def window_geometry(env, win):
    """A window's place on the screen (left, top, width, height), as xwininfo
    gives it (xdotool counts the Wine desktop's offsets twice)."""
    r = subprocess.run(["xwininfo", "-id", win], env=env, capture_output=True, text=True)
    values = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)", r.stdout, re.M))
    if len(values) != 4:
        fail("xwininfo: " + r.stdout + r.stderr)
    return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def run_setup(src, arch, prefix, bindir, prints, env):
    """Sets the prefix up as ./run.sh does (tools/wine/run-setup.sh, on the
    display of env, print jobs to prints); a failure fails the test."""
    r = subprocess.run([os.path.join(src, "tools", "wine", "run-setup.sh"), arch, prefix, bindir, prints, "--display"],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        fail("./run.sh's set-up failed:\n" + r.stdout + r.stderr)


def maximise(env, win):
    """Clicks the maximise box of a top-level window narrower than the
    1024 x 768 desktop (a fresh prefix shows the editor smaller)."""
    x, y, w, h = window_geometry(env, win)
    if w < 1000:
        xdotool(env, "mousemove", str(x + w - 32), str(y + 13))
        time.sleep(0.3)
        xdotool(env, "click", "1")
        time.sleep(2)


def editor_window(env):
    """The label editor's visible main window on the display (an X window
    id), waited for up to a minute; None when it never showed."""
    return find_window(env, "Wexly Label Editor")


def start_editor(wine, bindir, env, stdout=subprocess.PIPE, paint_wait=3):
    """Starts the label editor of bindir on the display of env, its output
    to stdout, and waits for its main window and paint_wait seconds for a
    first paint; (the process, its X window id)."""
    editor = subprocess.Popen(wine.command([os.path.join(bindir, "Wxedit42.exe")]), env=env, stdin=subprocess.DEVNULL,
                              stdout=stdout, stderr=subprocess.STDOUT)
    window = editor_window(env)
    if window is None:
        fail("the editor's main window never showed")
    time.sleep(paint_wait)
    return editor, window


def open_clipart_gallery(env, main):
    """Opens Insert > Clip Art with the keys in the editor's main window main,
    up to five times; the gallery's X window id, None when it never showed."""
    for _ in range(5):
        xdotool(env, "windowfocus", "--sync", main)
        for key in ("alt+i", "a"):
            xdotool(env, "key", "--clearmodifiers", key)
            time.sleep(0.7)
        gallery = find_window(env, "^Picture Gallery$", 50)
        if gallery:
            return gallery
        xdotool(env, "key", "Escape")
        time.sleep(0.5)
    return None


def pick_clipart(env, point):
    """Double-clicks the gallery's thumbnail at point (screen pixels); whether
    the gallery closed within 10 seconds, as it does when it places the
    picture on the label."""
    xdotool(env, "mousemove", str(point[0]), str(point[1]))
    xdotool(env, "click", "--repeat", "2", "--delay", "120", "1")
    for _ in range(50):
        if not xdotool(env, "search", "--onlyvisible", "--name", "^Picture Gallery$").stdout.strip():
            return True
        time.sleep(0.2)
    return False


def start_xvfb(first):
    """Starts Xvfb (1280 x 1024, 24 bits) on the first free display number
    from first on and waits for its socket; returns the process and the
    display's name (":N"). Fails the test when it does not come up.

    Tests start their displays at the same time: two of them may pick the
    same free number, and on a new machine both may make the socket folder
    at once. Xvfb takes a number through its lock file, so one that loses
    the number (it ends at once) is started again on the next one.
    WX_XVFB_FIRST in the environment moves first (a developer given a
    range of display numbers on a shared machine)."""
    if os.environ.get("WX_XVFB_FIRST", "").isdigit():
        first = int(os.environ["WX_XVFB_FIRST"])
    try:
        os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    except OSError:
        pass  # another Xvfb made it; Xvfb itself checks it
    n = first
    last_error = ""
    for _ in range(40):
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
        # The socket may be another Xvfb's that won the number: this one then
        # ends within moments.
        time.sleep(0.3)
        if xvfb.poll() is None and os.path.exists("/tmp/.X11-unix/X%d" % n):
            return xvfb, ":%d" % n
        if xvfb.poll() is None:
            xvfb.kill()
            xvfb.wait()
        last_error = xvfb.stderr.read().decode(errors="replace")
        n += 1
    fail("Xvfb did not start on any display from :%d on: %s" % (first, last_error))


def stop_xvfb(xvfb):
    xvfb.terminate()
    xvfb.wait()


def ended(program, timeout):
    """Whether the process program ends within timeout seconds."""
    try:
        program.wait(timeout=timeout)
        return True
    except subprocess.TimeoutExpired:
        return False


def end_display(prefix, xvfb, program=None, wait=0):
    """Ends the programs of the display's prefix, then program (a process
    started here) unless it ends within wait seconds, then Xvfb."""
    prefix.server_down()
    if program is not None and not ended(program, wait):
        program.kill()
    stop_xvfb(xvfb)


def editor_display(wine, bindir, first):
    """Xvfb from display number first on (start_xvfb), the display prefix's
    programs ended and the editor prepared there (prepare_editor); (the Xvfb
    process, the display's name, the environment of programs on it, with
    WX_MSGBOX_AUTO=1). Xvfb is stopped again when the preparation fails."""
    xvfb, display = start_xvfb(first)
    env = dict(os.environ, DISPLAY=display, WX_MSGBOX_AUTO="1")
    try:
        wine.server_down()
        prepare_editor(wine, bindir, env)
    except BaseException:
        end_display(wine, xvfb)
        raise
    return xvfb, display, env


def screenshot(display, png, required=True):
    """Takes a screenshot of the whole display with ImageMagick's import.
    A failure fails the test when required, else it is only printed."""
    r = subprocess.run(["import", "-display", display, "-window", "root", png], capture_output=True, text=True)
    if r.returncode != 0:
        if required:
            fail("import: " + r.stderr)
        print("import: " + r.stderr)
    return r.returncode == 0


def screenshot_until(display, png, check, tries):
    """Takes screenshots, 2 seconds apart, until check(png) finds nothing
    wrong (gives a false value) or the tries run out: the first paint may
    still be on its way on a busy machine. Returns check's last answer."""
    for attempt in range(tries):
        if attempt:
            time.sleep(2)
        screenshot(display, png)
        problem = check(png)
        if not problem:
            break
    return problem


def window_rects(text, names):
    """The lines "NAME count left top width height" a helper printed about
    the program's window and its panes, as tuples of ints by name."""
    rects = {}
    for name in names:
        m = re.search(r"^%s (\d+) (-?\d+) (-?\d+) (\d+) (\d+)" % name, text, re.M)
        if not m:
            fail("the program's window was not reported (%s):\n%s" % (name, text))
        rects[name] = tuple(map(int, m.groups()))
    return rects


def pixels(png, rect):
    """The RGB pixels of the screenshot png inside rect (count, x, y, w, h),
    clipped to the picture."""
    from PIL import Image
    _, x, y, w, h = rect
    with Image.open(png) as im:
        im = im.convert("RGB")
        box = (max(0, x), max(0, y), min(im.width, x + w), min(im.height, y + h))
        return list(im.crop(box).getdata())


def colour_box(png, colour):
    """Count and centre of the pixels of the colour in the screenshot png
    (every second row and column); the centre is None when there are none."""
    from PIL import Image
    with Image.open(png) as im:
        rgb = im.convert("RGB")
        w, h = rgb.size
        data = rgb.load()
        xs, ys = [], []
        for y in range(0, h, 2):
            for x in range(0, w, 2):
                if data[x, y] == colour:
                    xs.append(x)
                    ys.append(y)
    if not xs:
        return 0, None
    return len(xs), (sum(xs) // len(xs), sum(ys) // len(ys))


class PrinterPeer:
    """A printer peer of the test's own (xfer/tests/printer_peer.py of the
    source tree src, its state in a new temporary folder named from
    state_prefix), talked to through its control port: one command a line,
    one answer."""

    def __init__(self, src, state_prefix):
        self.script = os.path.join(src, "xfer", "tests", "printer_peer.py")
        self.state = tempfile.mkdtemp(prefix=state_prefix)
        if subprocess.run([sys.executable, self.script, "start", "--state-dir", self.state],
                          stdout=subprocess.DEVNULL).returncode != 0:
            fail("the printer peer did not start")
        with open(os.path.join(self.state, "peer.info")) as f:
            values = dict(line.split("=", 1) for line in f.read().split())
        self.data_port = int(values["data"])
        self.sock = socket.create_connection(("127.0.0.1", int(values["control"])), timeout=30)
        self.pending = b""

    def command(self, line):
        """Sends one command; its answer after "ok ". Any other answer fails
        the test."""
        self.sock.sendall((line + "\n").encode())
        while b"\n" not in self.pending:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                fail("the peer closed its control port")
            self.pending += chunk
        answer, self.pending = self.pending.split(b"\n", 1)
        answer = answer.decode()
        if not answer.startswith("ok"):
            fail("peer: %s -> %s" % (line, answer))
        return answer[3:]

    def wait_keys_count(self, count, tries=600):
        """The stored keys once there are count of them (or at the end of the wait)."""
        keys = []
        for _ in range(tries):
            keys = self.command("keys").split()
            if len(keys) == count:
                break
            time.sleep(0.1)
        return keys

    def stop(self):
        subprocess.run([sys.executable, self.script, "stop", "--state-dir", self.state])
