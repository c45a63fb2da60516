#!/usr/bin/env python3
"""A hostile web host for the viewer's tests, on 127.0.0.1.

  /joinly/joinly_status<NNN>_e.html   the page with HTTP status NNN
  /joinly/joinly_attached_e.html      the page itself sent as an attachment
  /joinly/joinly_downloads_e.html     a page that tries every way of making
                                      the browser save files, then names
                                      itself "Hostile: done"
  /file?name=N                        a small attachment suggesting the name N
  /octet                              bytes of a type no browser shows
  /big                                a 64 MB attachment

Usage: hostile_host.py LOGFILE. Prints "port N" first; appends "GET <path>"
to LOGFILE for every request.
"""
import http.server
import sys
import urllib.parse

DOWNLOADS_PAGE = b"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Hostile downloads</title></head>
<body style="margin:0;background:#3366cc">
<iframe style="display:none" src="/file?name=victim.txt"></iframe>
<iframe style="display:none" src="/file?name=..%2F..%2Fescaped.txt"></iframe>
<iframe style="display:none" src="/file?name=sub%2Fdir%2Fslash.txt"></iframe>
<iframe style="display:none" src="/octet"></iframe>
<iframe style="display:none" src="/big"></iframe>
<a id="linked" href="/file?name=linked.txt" download="victim.txt">linked</a>
<script>
window.onload = function () {
  document.getElementById('linked').click();
  var a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob(['hostile'], {type: 'text/plain'}));
  a.download = 'blob.txt';
  document.body.appendChild(a);
  a.click();
  setTimeout(function () { location.href = '/file?name=victim.txt&main=1'; }, 300);
  setTimeout(function () { document.title = 'Hostile: done'; }, 3000);
};
</script>
</body></html>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass

    def answer(self, status, body, ctype, disposition=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        if disposition:
            self.send_header("Content-Disposition", disposition)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with open(self.server.log_file, "a") as log:
            log.write("GET " + self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        page = url.path
        try:
            if page.startswith("/joinly/joinly_status") and page.endswith("_e.html"):
                status = int(page[len("/joinly/joinly_status"):-len("_e.html")])
                self.answer(status, b"<html><head><title>Error page</title></head><body>error</body></html>",
                            "text/html")
            elif page == "/joinly/joinly_attached_e.html":
                self.answer(200, b"<html><head><title>Attached</title></head></html>", "text/html",
                            'attachment; filename="victim.txt"')
            elif page == "/joinly/joinly_downloads_e.html":
                self.answer(200, DOWNLOADS_PAGE, "text/html; charset=utf-8")
            elif page == "/file":
                name = query.get("name", ["file.txt"])[0]
                self.answer(200, b"hostile", "text/plain", 'attachment; filename="%s"' % name)
            elif page == "/octet":
                self.answer(200, b"\x00\x01hostile", "application/octet-stream")
            elif page == "/big":
                size = 64 << 20
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", 'attachment; filename="big.bin"')
                self.send_header("Content-Length", str(size))
                self.end_headers()
                block = b"b" * (1 << 20)
                for _ in range(size // len(block)):
                    self.wfile.write(block)
            else:
                self.answer(404, b"not found", "text/plain")
        except OSError:
            pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.log_file = sys.argv[1]
    print("port", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
