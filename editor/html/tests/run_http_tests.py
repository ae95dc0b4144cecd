#!/usr/bin/python3
"""Runs the HTML reader's HTTP fetch tests against local servers.

Starts two HTTP servers on 127.0.0.1 (free ports) and runs the given test
command with the HttpFetchChild tests selected. The first server's port,
the second's and the md5 of a random body go to the tests in the
environment; /log answers the requests seen so far with their Accept and
User-Agent headers. Only the loopback address is ever used.
"""
import hashlib
import http.server
import os
import subprocess
import sys
import threading

BODY = os.urandom(5000)
LOG = []
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _send(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        other = self.server.other_port
        if self.path != "/log":
            with LOCK:
                LOG.append("%d %s Accept=%s UA=%s" % (self.server.server_port, self.path,
                                                     self.headers.get("Accept"), self.headers.get("User-Agent")))
        if self.path == "/log":
            with LOCK:
                text = "\n".join(LOG) + "\n"
            self._send(200, text.encode("ascii"))
        elif self.path == "/body.bin":
            self._send(200, BODY)
        elif self.path == "/empty":
            self._send(200, b"")
        elif self.path == "/moved":
            self._send(302, b"", [("Location", "http://127.0.0.1:%d/there.txt" % other)])
        elif self.path == "/there.txt":
            self._send(200, b"arrived")
        elif self.path == "/moved-twice":
            self._send(302, b"", [("Location", "http://127.0.0.1:%d/moved-again" % other)])
        elif self.path == "/moved-again":
            self._send(302, b"", [("Location", "http://127.0.0.1:%d/there.txt" % other)])
        elif self.path == "/moved-nowhere":
            self._send(302, b"")
        elif self.path == "/shop/site.css":
            self._send(200, b"EM { color: red } .big { font-size: 40pt }", [("Content-Type", "text/css")])
        elif self.path == "/shop/nostore.css":
            self._send(200, b"STRONG { color: red }", [("Content-Type", "text/css"), ("Cache-Control", "no-store")])
        elif self.path == "/pics/logo.bmp":
            self._send(200, BODY[:200], [("Content-Type", "image/bmp")])
        elif self.path == "/secret":
            self._send(401, b"who are you", [("WWW-Authenticate", 'Basic realm="labels"')])
        else:
            self._send(404, b"not here")

    def log_message(self, *args):
        pass


def main():
    a = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    b = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    a.other_port = b.server_port
    b.other_port = a.server_port
    for s in (a, b):
        threading.Thread(target=s.serve_forever, daemon=True).start()
    env = dict(os.environ)
    for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(name, None)
    env["no_proxy"] = "127.0.0.1,localhost"
    env["WX_TEST_HTTP_PORT"] = str(a.server_port)
    env["WX_TEST_HTTP_OTHER_PORT"] = str(b.server_port)
    env["WX_TEST_HTTP_MD5"] = hashlib.md5(BODY).hexdigest()
    env["WX_TEST_HTTP_MD5_200"] = hashlib.md5(BODY[:200]).hexdigest()
    cmd = sys.argv[1:] + ["--gtest_filter=HttpFetchChild.*"]
    try:
        rc = subprocess.call(cmd, env=env, timeout=240)
    finally:
        a.shutdown()
        b.shutdown()
    return rc


if __name__ == "__main__":
    sys.exit(main())
