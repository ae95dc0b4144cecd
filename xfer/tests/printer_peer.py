#!/usr/bin/python3
"""Printer side of the file-transfer command set, for tests.

Listens on two loopback ports: the data port speaks the printer's side of the
protocol (status, list, store, fetch, delete, initialise); the control port
takes one text command per line and answers one line, so a test can set the
printer up, inject faults and look at what the printer received.

  printer_peer.py serve [--info FILE]           run in the foreground
  printer_peer.py start --state-dir DIR         run detached; ports in DIR/peer.info
                  [--lifetime SECONDS]          (ends by itself after an hour, or SECONDS)
  printer_peer.py stop --state-dir DIR          stop the one started there

Control commands:
  reset                              forget files, faults, log and events; data port back on line
  hangup                             close the data port and its connections
  set model|block|limit|language V   printer id (hex), block size, status limit, language char
  set family HEX                     the status answer's first three bytes (default 812042)
  fault LETTER reply|data INDEX ACTION [ARG]
        the INDEX-th (0-based) reply or data answer of the next LETTER command:
        refuse | silent | short N | zeroblock | delay MS
  put HEADERHEX DATAHEX              store a file under the key in its header
  get KEY                            "ok HEADERHEX DATAHEX" or "ok none"
  keys                               stored keys in order
  log                                hex of every byte received on the data port
  events                             what the printer did, in order

Settings command set ("ESC i X" followed by a letter):
  S                                  status: 32 bytes, bytes 10-11 the time-out factor
  0 / 1                              enter / leave the settings mode (no reply)
  LETTER SUB LEN16 [DATA]            SUB "0" read, "1" read back, "2" write, "3" probe;
                                     replies are a 2-byte header and the value
Its control commands:
  set factor N                       the status answer's time-out factor (100 ms units)
  xset LETTER HEX                    the stored value of a setting
  xget LETTER                        "ok HEX" of the stored value
  xreadback LETTER HEX               the next read back of LETTER answers HEX instead
  xunknown LETTER                    the printer does not know LETTER (probe stays silent)
  Faults name the letter "X" followed by the command letter, e.g. "fault XS reply 0 silent";
  a probe's answer is of the kind "probe", the other answers of the kind "reply".
"""
import argparse
import os
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

ESC_IF = b"\x1biF"
ESC_IX = b"\x1biX"
SETTING_LETTERS = "pctkludibx"
DEFAULT_SETTINGS = {"p": b"\x01", "c": b"\x01", "t": bytes([1, 24, 1, 15, 10, 30, 0]), "k": b"\x00",
                    "l": b"\x09\x04", "u": b"\x00", "d": b"\x05", "i": b"\x00",
                    "b": b"\x60\x00", "x": b"\x01"}
HEADER_SIZE = 64
REPLY_SIZE = 32
MAX_CHUNK = 200


class Printer:
    """State shared by all connections."""

    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.files = {}
            self.faults = []
            self.log = bytearray()
            self.events = []
            self.last_rx = time.monotonic()
            self.model = 0x5130
            self.block = 1000
            self.limit = 0x10000
            self.language = ord("J")
            self.family = b"\x81\x20\x42"
            self.factor = 10
            self.settings = dict(DEFAULT_SETTINGS)
            self.readback = {}
            self.unknown = set()
            self.settings_mode = False

    def event(self, text):
        with self.lock:
            self.events.append(text)

    def take_fault(self, letter, kind, index):
        with self.lock:
            for fault in self.faults:
                if fault["letter"] == letter and fault["kind"] == kind and fault["index"] == index:
                    self.faults.remove(fault)
                    return fault
        return None


class Closed(Exception):
    pass


class Connection:
    """One data connection: a reader thread logs every byte and queues it."""

    def __init__(self, sock, printer):
        self.sock = sock
        self.printer = printer
        self.buffer = bytearray()
        self.cond = threading.Condition()
        self.closed = False
        self.pushed = b""
        threading.Thread(target=self._reader, daemon=True).start()

    def _reader(self):
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            with self.printer.lock:
                self.printer.log += data
                self.printer.last_rx = time.monotonic()
            with self.cond:
                if not data:
                    self.closed = True
                else:
                    self.buffer += data
                self.cond.notify_all()
            if not data:
                return

    def take(self, n):
        """Exactly n bytes; raises Closed when the host hangs up first."""
        out = self.pushed[:n]
        self.pushed = self.pushed[n:]
        n -= len(out)
        with self.cond:
            while len(self.buffer) < n:
                if self.closed:
                    raise Closed()
                self.cond.wait(1.0)
            out += bytes(self.buffer[:n])
            del self.buffer[:n]
        return out

    def push_back(self, data):
        self.pushed = data + self.pushed

    def send(self, data):
        try:
            self.sock.sendall(data)
        except OSError:
            raise Closed()


def xfer_reply(accepted, block):
    reply = bytearray(REPLY_SIZE)
    reply[0:3] = b"\x81\x20\x42"
    reply[18] = 1 if accepted else 0
    reply[24:28] = struct.pack("<I", block)
    return bytes(reply)


class Session:
    """The printer's command loop on one connection."""

    def __init__(self, conn, printer):
        self.conn = conn
        self.p = printer
        self.counts = {}

    def answer(self, letter, kind, data):
        """Sends a reply or data answer, applying an injected fault.
        Returns "sent", "silent" (nothing or a part went out), "refused" or
        "zeroblock" (a reply that announced no block went out instead)."""
        index = self.counts.get(kind, 0)
        self.counts[kind] = index + 1
        fault = self.p.take_fault(letter, kind, index)
        action = fault["action"] if fault else None
        if action == "delay":
            time.sleep(fault["arg"] / 1000.0)
        elif action == "silent":
            self.p.event("%s:%s%d:silent" % (letter, kind, index))
            return "silent"
        elif action == "short":
            self.conn.send(data[: fault["arg"]])
            self.p.event("%s:%s%d:short" % (letter, kind, index))
            return "silent"
        elif action == "refuse" and kind == "reply" and len(data) == REPLY_SIZE:
            data = bytearray(data)
            data[18] = 2
            data[24:28] = b"\0\0\0\0"
            self.conn.send(bytes(data))
            self.p.event("%s:%s%d:refused" % (letter, kind, index))
            return "refused"
        elif action == "zeroblock" and kind == "reply" and len(data) == REPLY_SIZE:
            self.conn.send(xfer_reply(True, 0))
            self.p.event("%s:%s%d:zeroblock" % (letter, kind, index))
            return "zeroblock"
        self.conn.send(data)
        return "sent"

    def run(self):
        try:
            while True:
                self.command()
        except Closed:
            pass

    def command(self):
        window = self.conn.take(4)
        skipped = 0
        while window[:3] not in (ESC_IF, ESC_IX):
            window = window[1:] + self.conn.take(1)
            skipped += 1
        if skipped:
            self.p.event("error:%d stray bytes" % skipped)
        letter = chr(window[3])
        self.counts = {}
        if window[:3] == ESC_IX:
            self.settings_command(letter)
            return
        handler = {"I": self.initialise, "S": self.status, "L": self.list, "D": self.store,
                   "U": self.fetch, "R": self.delete}.get(letter)
        if handler is None:
            self.p.event("error:unknown command %r" % letter)
            return
        handler(letter)

    def settings_command(self, letter):
        """The settings set: status, enter, leave, and read/read back/write/probe per letter."""
        fault_letter = "X" + letter
        if letter == "S":
            reply = bytearray(REPLY_SIZE)
            with self.p.lock:
                reply[10:12] = struct.pack("<H", self.p.factor)
            self.p.event("XS")
            self.answer(fault_letter, "reply", bytes(reply))
            return
        if letter in "01":
            with self.p.lock:
                self.p.settings_mode = letter == "0"
            self.p.event("X:enter" if letter == "0" else "X:leave")
            return
        if letter not in SETTING_LETTERS:
            self.p.event("error:unknown setting %r" % letter)
            return
        head = self.conn.take(3)
        sub = chr(head[0])
        length = struct.unpack_from("<H", head, 1)[0]
        with self.p.lock:
            in_mode = self.p.settings_mode
            unknown = letter in self.p.unknown
        if sub == "2":
            data = self.conn.take(length)
            if not in_mode:
                self.p.event("error:X%s write outside the settings mode" % letter)
                return
            with self.p.lock:
                old = self.p.settings[letter]
                # The clock keeps its seventh byte, which a write does not carry.
                self.p.settings[letter] = data + old[len(data):]
            self.p.event("X%s:write:%s" % (letter, data.hex()))
            return
        if length != 0 or sub not in "013":
            self.p.event("error:X%s bad sub-command %r length %d" % (letter, sub, length))
            return
        if not in_mode:
            self.p.event("error:X%s%s outside the settings mode" % (letter, sub))
            return
        if sub == "3":
            if unknown:
                self.p.event("X%s:probe:unknown" % letter)
                return
            self.p.event("X%s:probe" % letter)
            self.answer(fault_letter, "probe", b"\x00\x01" + b"\x01")
            return
        with self.p.lock:
            value = self.p.settings[letter]
            if sub == "1" and letter in self.p.readback:
                value = self.p.readback.pop(letter)
        self.p.event("X%s:%s" % (letter, "read" if sub == "0" else "readback"))
        self.answer(fault_letter, "reply", b"\x00" + bytes([len(value)]) + value)

    def initialise(self, letter):
        self.p.event("I")

    def status(self, letter):
        reply = bytearray(REPLY_SIZE)
        with self.p.lock:
            reply[0:3] = self.p.family
            reply[3:5] = struct.pack("<H", self.p.model)
            reply[5] = self.p.language
            reply[24:28] = struct.pack("<I", self.p.limit)
        self.p.event("S")
        self.answer(letter, "reply", bytes(reply))

    def list(self, letter):
        if self.conn.take(1) != b"\0":
            self.p.event("error:list command without its zero byte")
            return
        with self.p.lock:
            headers = [self.p.files[k][0] for k in sorted(self.p.files)]
        self.p.event("L")
        self.answer(letter, "reply", struct.pack("<H", len(headers)) + b"".join(headers))

    def delete(self, letter):
        header = self.conn.take(HEADER_SIZE)
        key = struct.unpack_from("<H", header, 12)[0]
        with self.p.lock:
            found = self.p.files.pop(key, None) is not None
        self.p.event("R:deleted:%d" % key if found else "R:unknown:%d" % key)
        self.answer(letter, "reply", xfer_reply(found, 0))

    def header_or_abort(self, letter):
        first = self.conn.take(4)
        if first == b"\0\0\0\0":
            self.p.event("%s:aborted" % letter)
            return None
        if first[:3] == ESC_IF:
            self.conn.push_back(first)
            self.p.event("%s:cut by a new command" % letter)
            return None
        return first + self.conn.take(HEADER_SIZE - 4)

    def chunk_length(self, letter, room):
        """The host's next chunk length; None when the transfer ends here."""
        raw = self.conn.take(4)
        if raw[:3] == ESC_IF:
            self.conn.push_back(raw)
            self.p.event("%s:cut by a new command" % letter)
            return None
        n = struct.unpack("<I", raw)[0]
        if n == 0:
            self.p.event("%s:aborted" % letter)
            return None
        if n > MAX_CHUNK or n > room:
            self.p.event("error:%s chunk of %d bytes with %d left in the block" % (letter, n, room))
            return None
        return n

    def store(self, letter):
        header = self.header_or_abort(letter)
        if header is None:
            return
        key = struct.unpack_from("<H", header, 12)[0]
        remaining = struct.unpack_from("<I", header, 16)[0]
        if remaining == 0:
            self.answer(letter, "reply", xfer_reply(False, 0))
            self.p.event("D:refused:%d" % key)
            return
        data = bytearray()
        while True:
            with self.p.lock:
                block = min(self.p.block, remaining)
            outcome = self.answer(letter, "reply", xfer_reply(True, block))
            if outcome == "refused":
                self.p.event("D:dropped:%d" % key)
                return
            if outcome == "zeroblock":
                continue  # a reply that announced no block is followed by another one
            if remaining == 0:
                if outcome == "sent":
                    with self.p.lock:
                        self.p.files[key] = (header, bytes(data))
                    self.p.event("D:stored:%d" % key)
                    # The printer's own check of the header's byte sum (14-15)
                    # and payload length (16-19).
                    want_sum, want_len = struct.unpack_from("<HI", header, 14)
                    if sum(data) & 0xFFFF != want_sum or len(data) != want_len:
                        self.p.event("D:badsum:%d" % key)
                else:
                    # The host never heard that the file was taken: it gives up.
                    self.chunk_length(letter, 0)
                    self.p.event("D:dropped:%d" % key)
                return
            got = 0
            while got < block:
                n = self.chunk_length(letter, block - got)
                if n is None:
                    self.p.event("D:dropped:%d" % key)
                    return
                data += self.conn.take(n)
                got += n
            remaining -= block

    def fetch(self, letter):
        header = self.header_or_abort(letter)
        if header is None:
            return
        key = struct.unpack_from("<H", header, 12)[0]
        with self.p.lock:
            entry = self.p.files.get(key)
        if entry is None:
            self.answer(letter, "reply", xfer_reply(False, 0))
            self.p.event("U:unknown:%d" % key)
            return
        payload = entry[1]
        pos = 0
        while True:
            with self.p.lock:
                block = min(self.p.block, len(payload) - pos)
            outcome = self.answer(letter, "reply", xfer_reply(True, block))
            if outcome == "refused":
                return
            if outcome == "zeroblock":
                continue
            if block == 0:
                self.p.event("U:sent:%d" % key)
                return
            got = 0
            while got < block:
                n = self.chunk_length(letter, block - got)
                if n is None:
                    return
                self.answer(letter, "data", payload[pos:pos + n])
                pos += n
                got += n


class ControlSession:
    def __init__(self, sock, printer):
        self.sock = sock
        self.p = printer

    def run(self):
        pending = b""
        try:
            while True:
                data = self.sock.recv(65536)
                if not data:
                    return
                pending += data
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    try:
                        answer = self.handle(line.decode("ascii").split())
                    except (ValueError, IndexError, KeyError) as error:
                        answer = "error %s" % error
                    self.sock.sendall(answer.encode("ascii") + b"\n")
        except OSError:
            return

    def wait_quiet(self):
        """Lets bytes that the host wrote before it sent this command reach the
        data port first: waits until nothing has arrived for 100 ms, counted
        from this command at the earliest (at most 3 s)."""
        start = time.monotonic()
        while time.monotonic() - start < 3.0:
            time.sleep(0.02)
            now = time.monotonic()
            with self.p.lock:
                quiet = now - max(self.p.last_rx, start)
            if quiet >= 0.1:
                return

    def handle(self, words):
        p = self.p
        verb = words[0]
        if verb == "reset":
            self.wait_quiet()
            p.reset()
            p.data_port.up()
            return "ok"
        if verb == "hangup":
            p.data_port.hangup()
            return "ok"
        if verb == "set":
            with p.lock:
                if words[1] == "model":
                    p.model = int(words[2], 16)
                elif words[1] == "block":
                    p.block = int(words[2])
                elif words[1] == "limit":
                    p.limit = int(words[2])
                elif words[1] == "language":
                    p.language = ord(words[2][0])
                elif words[1] == "factor":
                    p.factor = int(words[2])
                elif words[1] == "family":
                    family = bytes.fromhex(words[2])
                    if len(family) != 3:
                        raise ValueError("the family is three bytes")
                    p.family = family
                else:
                    raise ValueError("unknown setting")
            return "ok"
        if verb == "fault":
            if words[2] not in ("reply", "data", "probe") or words[4] not in ("refuse", "silent", "short", "zeroblock", "delay"):
                raise ValueError("bad fault")
            fault = {"letter": words[1], "kind": words[2], "index": int(words[3]), "action": words[4],
                     "arg": int(words[5]) if len(words) > 5 else 0}
            with p.lock:
                p.faults.append(fault)
            return "ok"
        if verb in ("xset", "xreadback", "xunknown", "xget"):
            letter = words[1]
            if letter not in SETTING_LETTERS or len(letter) != 1:
                raise ValueError("unknown setting letter")
            if verb == "xget":
                self.wait_quiet()
                with p.lock:
                    return "ok " + p.settings[letter].hex()
            with p.lock:
                if verb == "xset":
                    p.settings[letter] = bytes.fromhex(words[2])
                elif verb == "xreadback":
                    p.readback[letter] = bytes.fromhex(words[2])
                else:
                    p.unknown.add(letter)
            return "ok"
        if verb == "put":
            header = bytes.fromhex(words[1])
            data = bytes.fromhex(words[2]) if len(words) > 2 else b""
            if len(header) != HEADER_SIZE:
                raise ValueError("header must be 64 bytes")
            with p.lock:
                p.files[struct.unpack_from("<H", header, 12)[0]] = (header, data)
            return "ok"
        if verb == "get":
            self.wait_quiet()
            with p.lock:
                entry = p.files.get(int(words[1]))
            return "ok none" if entry is None else "ok %s %s" % (entry[0].hex(), entry[1].hex())
        if verb == "keys":
            self.wait_quiet()
            with p.lock:
                return " ".join(["ok"] + [str(k) for k in sorted(p.files)])
        if verb == "log":
            self.wait_quiet()
            with p.lock:
                return "ok " + p.log.hex()
        if verb == "events":
            self.wait_quiet()
            with p.lock:
                return " ".join(["ok"] + p.events)
        raise ValueError("unknown command")


def listen(port=0):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", port))
    sock.listen(8)
    return sock


def accept_loop(listener, make_session, on_accept=None):
    while True:
        try:
            sock, _ = listener.accept()
        except OSError:
            return  # the listener was closed
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if on_accept:
            on_accept(sock)
        threading.Thread(target=lambda s=sock: make_session(s).run(), daemon=True).start()


class DataPort:
    """The printer's data port, which can be taken off line (hangup) and put
    back on the same port number (by reset)."""

    def __init__(self, printer):
        self.printer = printer
        self.lock = threading.Lock()
        self.listener = None
        self.sockets = []
        self.port = 0
        self.up()

    def up(self):
        with self.lock:
            if self.listener is not None:
                return
            self.listener = listen(self.port)
            self.port = self.listener.getsockname()[1]
            listener = self.listener
        threading.Thread(target=accept_loop,
                         args=(listener, lambda s: Session(Connection(s, self.printer), self.printer),
                               self.track),
                         daemon=True).start()

    def track(self, sock):
        with self.lock:
            self.sockets.append(sock)

    def hangup(self):
        with self.lock:
            if self.listener is not None:
                # shutdown wakes the thread blocked in accept(); close alone
                # would leave the port listening.
                try:
                    self.listener.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                self.listener.close()
                self.listener = None
            for sock in self.sockets:
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                sock.close()
            self.sockets = []


def serve(info_path, lifetime=3600):
    printer = Printer()
    printer.data_port = DataPort(printer)
    control = listen()
    threading.Thread(target=accept_loop, args=(control, lambda s: ControlSession(s, printer)),
                     daemon=True).start()
    text = "data=%d\ncontrol=%d\npid=%d\n" % (printer.data_port.port, control.getsockname()[1], os.getpid())
    if info_path:
        with open(info_path + ".tmp", "w") as f:
            f.write(text)
        os.replace(info_path + ".tmp", info_path)
    else:
        sys.stdout.write(text)
        sys.stdout.flush()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    # Never outlive a forgotten test run by much.
    stop.wait(lifetime)


def read_info(path):
    info = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            info[key] = int(value)
    return info


def start(state_dir, lifetime=3600):
    os.makedirs(state_dir, exist_ok=True)
    info = os.path.join(state_dir, "peer.info")
    stop(state_dir)
    log = open(os.path.join(state_dir, "peer.log"), "w")
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "serve", "--info", info,
                      "--lifetime", str(lifetime)],
                     stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    for _ in range(100):
        if os.path.exists(info):
            print(open(info).read(), end="")
            return 0
        time.sleep(0.05)
    print("printer peer did not start", file=sys.stderr)
    return 1


def stop(state_dir):
    info = os.path.join(state_dir, "peer.info")
    if not os.path.exists(info):
        return 0
    pid = read_info(info).get("pid")
    os.remove(info)
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            ours = os.path.basename(__file__).encode() in f.read()
    except (OSError, TypeError):
        ours = False
    if ours:
        os.kill(pid, signal.SIGTERM)
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=["serve", "start", "stop"])
    parser.add_argument("--info")
    parser.add_argument("--state-dir")
    parser.add_argument("--lifetime", type=int, default=3600)
    args = parser.parse_args()
    if args.action == "serve":
        serve(args.info, args.lifetime)
        return 0
    if not args.state_dir:
        parser.error("--state-dir is needed")
    return start(args.state_dir, args.lifetime) if args.action == "start" else stop(args.state_dir)


if __name__ == "__main__":
    sys.exit(main())
