#!/usr/bin/env python3
"""Reference web host for Snapfit, for tests and demonstrations on 127.0.0.1.

Serves what the programs ask of the vendor's host:
  POST /versioninfo.php?product=P&action=getversion  -> the version answer
  POST /versioninfo.php?product=P&action=getfile     -> the installer package
  GET/POST any other path                              -> a file under --site
                                                          (home, product and
                                                          sign-up pages)

For the launcher's tests it also misbehaves on request, under /test/:
  /test/echo                     the request's method, body length and headers
  /test/bytes?n=N[&nolength=1]  N bytes of a fixed pattern (without a
                                 Content-Length: until the connection closes)
  /test/redirect?status=S[&to=U] status S with "Location: U" (none without to)
  /test/chain?n=K[&final=U]      K redirects (302) to itself, then to U
  /test/auth?scheme=S&user=U&pass=P
                                 401 until the request carries those credentials;
                                 S: digest, basic, ntlm, negotiate, or all (every
                                 one of them offered at once)
  any /test/ path with delay=SECONDS answers only after that pause (a chain
  passes it on to every step)
  /test/endless                  a body that never ends
  /test/stall                    headers and a few bytes, then silence

Usage: webhost.py [--port N] [--site DIR] [--version HEX8 | --version-file F]
                  [--package FILE | --getfile-as /test/PATH] [--auth USER:PASSWORD]
                  [--tls CERT KEY] [--log FILE] [--exit-with-parent]
With --tls the host speaks https only.
Port 0 picks a free port; the chosen port is printed as "port N" on the
first line of standard output, so a test can read it and start talking.
"""
import argparse
import hashlib
import http.server
import os
import re
import ssl
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "SnapfitWebHost/1"

    def log_message(self, fmt, *args):  # keep test output quiet
        if self.server.verbose:
            super().log_message(fmt, *args)

    def send_body(self, status, body, content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_request_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def handle_versioninfo(self, query):
        if self.server.auth:
            user, _, password = self.server.auth.partition(":")
            self.handle_test("/test/auth", {"scheme": ["digest"], "user": [user], "pass": [password]},
                             on_success=lambda: self.handle_versioninfo_open(query))
            return
        self.handle_versioninfo_open(query)

    def handle_versioninfo_open(self, query):
        action = query.get("action", [""])[0]
        if action == "getversion":
            self.send_body(200, self.server.version_answer, "text/plain")
        elif action == "getfile" and self.server.getfile_as:
            url = urllib.parse.urlsplit(self.server.getfile_as)
            self.handle_test(url.path, urllib.parse.parse_qs(url.query))
        elif action == "getfile" and self.server.package:
            with open(self.server.package, "rb") as f:
                size = os.fstat(f.fileno()).st_size
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(size))
                self.end_headers()
                # In blocks: a package may be tens of megabytes.
                while True:
                    block = f.read(1 << 20)
                    if not block:
                        break
                    self.wfile.write(block)
        else:
            self.send_body(404, b"not found", "text/plain")

    def serve_file(self, path):
        site = os.path.realpath(self.server.site)
        full = os.path.realpath(os.path.join(site, path.lstrip("/")))
        if not full.startswith(site + os.sep) or not os.path.isfile(full):
            self.send_body(404, b"<html><head><title>Not Found</title></head></html>", "text/html")
            return
        ctype = "text/html; charset=utf-8" if full.endswith(".html") else "application/octet-stream"
        with open(full, "rb") as f:
            self.send_body(200, f.read(), ctype)

    def md5(self, text):
        return hashlib.md5(text.encode("utf-8")).hexdigest()

    def authorized(self, scheme, user, password, realm, nonce):
        given = self.headers.get("Authorization", "")
        if scheme == "basic":
            import base64
            token = base64.b64encode(f"{user}:{password}".encode()).decode()
            return given == "Basic " + token
        if not given.startswith("Digest "):
            return False
        fields = {k: (a or b) for k, a, b in re.findall(r'(\w+)=(?:"([^"]*)"|([^,\s]*))', given[7:])}
        ha1 = self.md5(f"{user}:{realm}:{password}")
        ha2 = self.md5(f"{self.command}:{fields.get('uri', '')}")
        if fields.get("qop"):
            want = self.md5(f"{ha1}:{nonce}:{fields.get('nc')}:{fields.get('cnonce')}:{fields['qop']}:{ha2}")
        else:
            want = self.md5(f"{ha1}:{nonce}:{ha2}")
        return fields.get("username") == user and fields.get("nonce") == nonce and fields.get("response") == want

    def handle_test(self, path, query, on_success=None):
        arg = lambda name, default="": query.get(name, [default])[0]
        host = self.headers.get("Host", "127.0.0.1")
        scheme = "https" if self.server.tls else "http"
        delay = float(arg("delay", "0"))
        if delay > 0:
            time.sleep(delay)
        if path == "/test/echo":
            lines = [f"method {self.command}", f"body-length {len(self.request_body)}"]
            lines += [f"{k}: {v}" for k, v in self.headers.items()]
            self.send_body(200, ("\n".join(lines) + "\n").encode(), "text/plain")
        elif path == "/test/bytes":
            n = int(arg("n", "0"))
            pattern = bytes(range(251))
            body = (pattern * (n // 251 + 1))[:n]
            if arg("nolength"):
                # No length: the body ends when the connection closes.
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.end_headers()
                self.wfile.write(body)
            else:
                self.send_body(200, body)
        elif path == "/test/redirect":
            self.send_redirect(int(arg("status", "302")), arg("to", None))
        elif path == "/test/chain":
            n = int(arg("n", "0"))
            if n > 0:
                nxt = f"{scheme}://{host}/test/chain?" + urllib.parse.urlencode(
                    {"n": n - 1, "final": arg("final"), "delay": arg("delay", "0")})
                self.send_redirect(302, nxt)
            elif arg("final"):
                self.send_redirect(302, arg("final"))
            else:
                self.send_body(200, b"end of chain", "text/plain")
        elif path == "/test/auth":
            realm, nonce = "snapfit", "0123456789abcdef"
            if self.authorized(arg("scheme"), arg("user"), arg("pass"), realm, nonce):
                if on_success:
                    on_success()
                else:
                    self.send_body(200, b"welcome", "text/plain")
                return
            self.send_response(401)
            offers = {
                "basic": f'Basic realm="{realm}"',
                "digest": f'Digest realm="{realm}", nonce="{nonce}", qop="auth", algorithm=MD5',
                "ntlm": "NTLM",
                "negotiate": "Negotiate",
            }
            wanted = arg("scheme", "digest")
            for name, offer in offers.items():
                if wanted in (name, "all"):
                    self.send_header("WWW-Authenticate", offer)
            body = b"<html><body>401</body></html>"
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif path == "/test/endless":
            # No length: the body runs until the connection closes.
            self.send_response(200)
            self.end_headers()
            block = b"x" * 65536
            try:
                while True:
                    self.wfile.write(block)
            except OSError:
                pass
        elif path == "/test/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"x" * 10)
            self.wfile.flush()
            time.sleep(60)
        else:
            self.send_body(404, b"not found", "text/plain")

    def send_redirect(self, status, location):
        body = b"<html><body>moved</body></html>"
        self.send_response(status)
        if location is not None:
            self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_request_line(self):
        if self.server.log_file:
            with self.server.log_lock, open(self.server.log_file, "a") as f:
                auth = "yes" if "Authorization" in self.headers else "no"
                f.write(f"{self.command} {self.path} auth={auth}\n")

    def dispatch(self):
        self.log_request_line()
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/test/"):
            self.handle_test(url.path, urllib.parse.parse_qs(url.query))
        elif url.path == "/versioninfo.php":
            self.handle_versioninfo(urllib.parse.parse_qs(url.query))
        else:
            self.serve_file(urllib.parse.unquote(url.path))

    def do_GET(self):
        self.request_body = b""
        self.dispatch()

    def do_POST(self):
        self.request_body = self.read_request_body()
        self.server.last_post_body = self.request_body
        self.dispatch()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--site", default=os.path.join(HERE, "site"))
    ap.add_argument("--version", default="00010000", help="8 hexadecimal digits")
    ap.add_argument("--version-file", default=None, help="the version answer's bytes, as they stand")
    ap.add_argument("--package", default=None)
    ap.add_argument("--getfile-as", default=None, help="answer the package download like this /test/ path")
    ap.add_argument("--auth", default=None, help="USER:PASSWORD that versioninfo.php asks for (Digest)")
    ap.add_argument("--exit-with-parent", action="store_true",
                    help="end when the process that started this one ends (tests)")
    ap.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), default=None,
                    help="speak https with this certificate and key (PEM)")
    ap.add_argument("--log", default=None, help="append one line per request")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.tls = args.tls is not None
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.site = args.site
    server.version_answer = args.version.encode("ascii")
    if args.version_file:
        with open(args.version_file, "rb") as f:
            server.version_answer = f.read()
    server.package = args.package
    server.getfile_as = args.getfile_as
    server.auth = args.auth
    server.verbose = args.verbose
    server.last_post_body = b""
    server.log_file = args.log
    server.log_lock = threading.Lock()
    print("port", server.server_address[1], flush=True)
    if args.exit_with_parent:
        parent = os.getppid()

        def watch_parent():
            while os.getppid() == parent:
                time.sleep(0.2)
            os._exit(0)

        threading.Thread(target=watch_parent, daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
