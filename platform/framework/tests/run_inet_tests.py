#!/usr/bin/python3
"""Runs the HTTP tests of framework_tests against a local server.

Starts an HTTP server on 127.0.0.1 (a free port), then runs the given test
command (the Wine runner and the test executable) with the port in
WX_TEST_HTTP_PORT and the InetHttp tests selected. Only the loopback
address is ever used.
"""
import http.server
import os
import subprocess
import sys
import threading

BIG = bytes((i * 7 + 3) % 251 for i in range(5000))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _send(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        if self.path == "/hello.txt":
            self._send(200, b"Hello, label!", [("Content-Type", "text/plain")])
        elif self.path == "/big.bin":
            self._send(200, BIG, [("Content-Type", "application/octet-stream")])
        elif self.path == "/redirect":
            self._send(302, b"", [("Location", "http://127.0.0.1:%d/hello.txt" % self.server.server_port)])
        elif self.path == "/headers":
            text = "Accept=%s;User-Agent=%s" % (self.headers.get("Accept"), self.headers.get("User-Agent"))
            self._send(200, text.encode("ascii"))
        elif self.path.startswith("/query?"):
            self._send(200, self.path.encode("ascii"))
        else:
            self._send(404, b"not here")

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    env = dict(os.environ)
    # No proxy: the requests must go straight to the loopback server.
    for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(name, None)
    env["no_proxy"] = "127.0.0.1,localhost"
    env["WX_TEST_HTTP_PORT"] = str(server.server_port)
    cmd = sys.argv[1:] + ["--gtest_filter=InetHttp*"]
    try:
        rc = subprocess.call(cmd, env=env, timeout=240)
    finally:
        server.shutdown()
    return rc


if __name__ == "__main__":
    sys.exit(main())
