#!/usr/bin/env python3
"""Reference web host for Snapfit, for tests and demonstrations on 127.0.0.1.

Serves what the programs ask of the vendor's host:
  POST /versioninfo.php?product=P&action=getversion  -> the version answer
  POST /versioninfo.php?product=P&action=getfile     -> the installer package
  GET/POST any other path                              -> a file under --site
                                                          (home, product and
                                                          sign-up pages)

Usage: webhost.py [--port N] [--site DIR] [--version HEX8] [--package FILE]
Port 0 picks a free port; the chosen port is printed as "port N" on the
first line of standard output, so a test can read it and start talking.
"""
import argparse
import http.server
import os
import sys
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
        action = query.get("action", [""])[0]
        if action == "getversion":
            self.send_body(200, self.server.version_answer, "text/plain")
        elif action == "getfile" and self.server.package:
            with open(self.server.package, "rb") as f:
                self.send_body(200, f.read())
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

    def dispatch(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/versioninfo.php":
            self.handle_versioninfo(urllib.parse.parse_qs(url.query))
        else:
            self.serve_file(urllib.parse.unquote(url.path))

    def do_GET(self):
        self.dispatch()

    def do_POST(self):
        self.server.last_post_body = self.read_request_body()
        self.dispatch()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--site", default=os.path.join(HERE, "site"))
    ap.add_argument("--version", default="00010000", help="8 hexadecimal digits")
    ap.add_argument("--package", default=None)
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.site = args.site
    server.version_answer = args.version.encode("ascii")
    server.package = args.package
    server.verbose = args.verbose
    server.last_post_body = b""
    print("port", server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
