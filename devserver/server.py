#!/usr/bin/env python3
"""A substitute for the Dromik web application, for development and tests.

Serves "/" and "/dashboard/laser" over HTTPS on this machine. Without a
certificate it makes a self-signed one for localhost with openssl at start.

    python3 devserver/server.py [--port 8443] [--cert C --key K]

Stops cleanly on SIGTERM or SIGINT.
"""

import argparse
import html
import http.server
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import urllib.parse

BRIDGE_ENDPOINT = "http://127.0.0.1:24892"
HOST = "localhost"

PAGE = """<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; margin: 2rem; background: #26323c; color: #e2e8f0; }}
a {{ color: #38bdf8; }}
button {{ font-size: 1rem; padding: .5rem 1rem; }}
pre {{ background: #1b242b; padding: 1rem; white-space: pre-wrap; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""

ROOT_BODY = """<h1>Dromik</h1>
<p>Подменный сервис для разработки.</p>
<p><a id="laser" href="/dashboard/laser">Лазер</a></p>
"""

LASER_BODY = """<h1>Лазер</h1>
{notice}
<p><button id="check" type="button">«Проверить подключение»</button></p>
<pre id="answer"></pre>
<p><a href="/">Dromik</a></p>
<script>
document.getElementById("check").addEventListener("click", async () => {{
  const answer = document.getElementById("answer");
  answer.textContent = "…";
  try {{
    const response = await fetch("{endpoint}/", {{ cache: "no-store" }});
    answer.textContent = response.status + "\\n" + await response.text();
  }} catch (error) {{
    answer.textContent = "Нет подключения: " + error;
  }}
}});
</script>
"""


def make_certificate(folder):
    """Writes a self-signed certificate for localhost and 127.0.0.1 into folder."""
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "30", "-subj", "/CN=" + HOST,
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.chmod(key, 0o600)
    return cert, key


def keep_certificate(folder):
    """Keeps a development certificate in folder: the one there while it is
    valid for another day, a new one otherwise. The builds compile it in as
    the one they trust for localhost, so it changes only when it must."""
    os.makedirs(folder, exist_ok=True)
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if os.path.exists(cert) and os.path.exists(key):
        fresh = subprocess.run(["openssl", "x509", "-checkend", "86400", "-noout", "-in", cert],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if fresh.returncode == 0:
            return cert, key
    return make_certificate(folder)


class Handler(http.server.BaseHTTPRequestHandler):
    """Answers the service's pages; other paths are 404."""

    server_version = "DromikSubstitute"
    timeout = 30
    routes = {}

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        route = self.routes.get(parsed.path)
        if route is None:
            self.send_text(404, "text/plain; charset=utf-8", "Not Found")
            return
        route(self, urllib.parse.parse_qs(parsed.query))

    def send_text(self, status, content_type, text, headers=()):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def send_page(self, title, body, headers=()):
        self.send_text(200, "text/html; charset=utf-8", PAGE.format(title=title, body=body), headers)

    def log_message(self, format, *args):
        if not self.server.quiet:
            sys.stderr.write("devserver: %s %s\n" % (self.headers.get("Host", "-"), format % args))


def root(handler, _query):
    handler.send_page("Dromik", ROOT_BODY)


def laser(handler, query):
    notice = ""
    if query.get("bridge") == ["installed"]:
        notice = "<p id=\"installed\">Мост установлен. Проверьте подключение.</p>"
    handler.send_page("Dromik — лазер",
                      LASER_BODY.format(notice=notice, endpoint=html.escape(BRIDGE_ENDPOINT)))


Handler.routes = {"/": root, "/dashboard/laser": laser}


class Server(http.server.ThreadingHTTPServer):
    """HTTP, or HTTPS once given a TLS context."""

    daemon_threads = True
    quiet = False
    tls = None

    def get_request(self):
        connection, address = self.socket.accept()
        if self.tls is not None:
            # The handshake happens on first read, in the connection's own
            # thread: a client that never finishes it stalls nobody else.
            connection = self.tls.wrap_socket(connection, server_side=True,
                                              do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        # Aborted connections and failed handshakes are the client's affair.
        if isinstance(sys.exc_info()[1], (ssl.SSLError, ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def serve(handler_class, port, cert, key, quiet=False, address="127.0.0.1", server_class=Server):
    """Starts an HTTPS server (a `server_class`, by default Server); returns
    it, listening, without serving yet."""
    server = server_class((address, port), handler_class)
    server.quiet = quiet
    server.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    server.tls.load_cert_chain(cert, key)
    return server


def run_until_signalled(servers):
    """Serves until SIGTERM or SIGINT, then closes every server."""
    stop = threading.Event()
    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: stop.set())
    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in servers]
    for thread in threads:
        thread.start()
    stop.wait()
    for server in servers:
        server.shutdown()
        server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8443)
    parser.add_argument("--cert", help="PEM certificate; made at start when absent")
    parser.add_argument("--key", help="PEM private key of --cert")
    parser.add_argument("--keep-certificate", metavar="FOLDER",
                        help="only keep cert.pem and key.pem in FOLDER valid for another day"
                             " (made or renewed), then end")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args()

    if args.keep_certificate:
        keep_certificate(args.keep_certificate)
        return 0
    if bool(args.cert) != bool(args.key):
        parser.error("--cert and --key go together")

    scratch = None
    try:
        cert, key = args.cert, args.key
        if not cert:
            scratch = tempfile.mkdtemp(prefix="dromik-devserver-")
            cert, key = make_certificate(scratch)
        server = serve(Handler, args.port, cert, key, args.quiet)
        print("devserver: listening on https://%s:%d/ (certificate %s)"
              % (HOST, server.server_address[1], cert), flush=True)
        run_until_signalled([server])
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
