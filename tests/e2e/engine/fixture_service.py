"""The substitute service with test pages added, run inside the test process.

Every page of /t/ reports to the service as it loads and then every 250 ms
while it stays, so a test can tell which page the window shows without any
hook into the client. Each report after the load carries how many times the
page has acted (been clicked, or run its navigating script), so that a test
can tell an attempt that was refused from one that never happened. Every
request is logged with its Host header.
"""

import html
import http.server
import json
import os
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "devserver"))
import server as devserver  # noqa: E402
import command_pages  # noqa: E402

# Compiled into the test client: see tests/e2e/engine/CMakeLists.txt.
PORT = int(os.environ.get("DROMIK_E2E_PORT", "24911"))
OTHER_PORT = PORT + 1   # HTTPS on the same host, another port
PLAIN_PORT = PORT + 2   # plain HTTP on the same host
ORIGIN = "https://localhost:%d" % PORT
OTHER_ORIGIN = "https://localhost:%d" % OTHER_PORT

PROBE_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>
html, body {{ margin: 0; height: 100%; }}
#act, iframe.fill {{ position: fixed; inset: 0; display: block; border: 0; width: 100%;
                    height: 100%; background: #e0f2fe; font-size: 40px; }}
</style></head>
<body>
{control}
<script>
const id = {id};
let acted = 0;
addEventListener("click", () => {{ acted++; }}, true);
function beacon(event, extra) {{
  const query = new URLSearchParams(Object.assign({{ id, event }}, extra || {{}}));
  fetch("/t/beacon?" + query, {{ cache: "no-store" }}).catch(() => {{}});
}}
addEventListener("load", () => {{
  // Whether the shell's command channel is within the page's reach.
  const channel = !!(window.webkit && window.webkit.messageHandlers &&
                     window.webkit.messageHandlers.__shell);
  beacon("load", {{ cookie: document.cookie, shell: typeof window.__shell, channel }});
  setInterval(() => beacon("alive", {{ acted }}), 250);
  {on_load}
}});
</script>
</body></html>
"""


class Log:
    """What the service has seen, shared with the test thread."""

    def __init__(self):
        self.lock = threading.Condition()
        self.requests = []   # (port, host header, path, cookie header)
        self.beacons = []    # (time, query dict)

    def add_request(self, entry):
        with self.lock:
            self.requests.append(entry)
            self.lock.notify_all()

    def add_beacon(self, query):
        with self.lock:
            self.beacons.append((time.monotonic(), query))
            self.lock.notify_all()

    def wait_for(self, predicate, timeout):
        """Waits until predicate(log) holds; returns whether it did."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while not predicate(self):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.lock.wait(left)
            return True

    def loaded(self, page_id):
        return any(q.get("id") == page_id and q.get("event") == "load" for _, q in self.beacons)

    def alive_after(self, page_id, since):
        return sum(1 for t, q in self.beacons if q.get("id") == page_id and t > since)

    def acted(self, page_id, since):
        """Whether a page of this id has reported since then that it acted."""
        return any(q.get("id") == page_id and t > since and int(q.get("acted", "0")) > 0
                   for t, q in self.beacons)

    def requested(self, predicate):
        with self.lock:
            return [r for r in self.requests if predicate(r)]


# Frames of each kind that a page may embed; each reports from inside itself.
def embedded_frame(kind):
    report = "fetch(%s)" % json.dumps("%s/t/beacon?id=%s&event=load" % (ORIGIN, kind))
    if kind == "written":
        return ('<iframe id="written"></iframe><script>'
                'const doc = document.getElementById("written").contentDocument;'
                'doc.open(); doc.write(%s + "ipt>"); doc.close();</script>'
                % json.dumps("<script>%s</scr" % report))
    if kind == "srcdoc":
        return '<iframe srcdoc="%s"></iframe>' % html.escape("<script>%s</script>" % report)
    if kind == "data":
        return '<iframe src="%s"></iframe>' % html.escape(
            "data:text/html," + urllib.parse.quote("<script>%s</script>" % report))
    raise ValueError(kind)


def probe_page(query):
    """A page whose whole viewport is one control, as the query asks."""
    page_id = query.get("id", ["page"])[0]
    control, on_load = "", ""
    if "link" in query:
        target = ' target="_blank"' if query.get("blank") == ["1"] else ""
        if query.get("top") == ["1"]:
            target = ' target="_top"'
        control = '<a id="act" href="%s"%s>link</a>' % (html.escape(query["link"][0]), target)
    elif "open" in query:
        control = ('<button id="act" onclick="window.open(%s)">open</button>'
                   % html.escape(json.dumps(query["open"][0])))
    if "frame" in query:
        control += '<iframe class="fill" src="%s"></iframe>' % html.escape(query["frame"][0])
    if "embed" in query:
        control += embedded_frame(query["embed"][0])
    if "script" in query:
        target = query["script"][0]
        if target == "blob:":
            on_load = ('setTimeout(() => { acted++; location.href = URL.createObjectURL('
                       'new Blob(["<p>blob</p>"], { type: "text/html" })); }, 300);')
        else:
            window = "top" if query.get("top") == ["1"] else "window"
            on_load = ("setTimeout(() => { acted++; %s.location.href = %s; }, 300);"
                       % (window, json.dumps(target)))
    if "title" in query:
        on_load += "document.title = %s;" % json.dumps(query["title"][0])
    return PROBE_PAGE.format(title="probe", control=control, on_load=on_load,
                             id=json.dumps(page_id))


def make_handler(log, reports, state):
    class Handler(devserver.Handler):
        def do_GET(self):
            parsed = urllib.parse.urlsplit(self.path)
            log.add_request((self.server.server_address[1], self.headers.get("Host", ""),
                             self.path, self.headers.get("Cookie", "")))
            query = urllib.parse.parse_qs(parsed.query)
            if parsed.path == "/" and state.get("start"):
                self.send_response(302)
                self.send_header("Location", state["start"])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif parsed.path == "/t/page":
                headers = []
                if "setcookie" in query:
                    headers.append(("Set-Cookie", "session=%s; Max-Age=86400; Path=/; Secure; HttpOnly"
                                    % query["setcookie"][0]))
                self.send_text(200, "text/html; charset=utf-8", probe_page(query), headers)
            elif parsed.path == "/t/beacon":
                log.add_beacon({k: v[0] for k, v in query.items()})
                self.send_text(204, "text/plain", "")
            elif parsed.path == "/t/html":
                page = state.get("pages", {}).get(query.get("k", [""])[0])
                if page is None:
                    self.send_text(404, "text/plain", "no such page")
                else:
                    self.send_text(200, "text/html; charset=utf-8", page)
            elif parsed.path.endswith("/calls"):
                page = command_pages.calls_page({k: v[0] for k, v in query.items()}, OTHER_ORIGIN)
                self.send_text(200, "text/html; charset=utf-8", page)
            elif parsed.path == "/c/frame":
                self.send_text(200, "text/html; charset=utf-8", command_pages.FRAME_PAGE)
            elif parsed.path == "/c/report":
                reports.add(query.get("id", [None])[0], json.loads(query.get("data", ["null"])[0]))
                self.send_text(204, "text/plain", "")
            elif parsed.path == "/t/redirect":
                self.send_response(302)
                self.send_header("Location", query["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                super().do_GET()

        def do_POST(self):
            # A form's body is read and set aside; the answer is the GET's.
            self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.do_GET()

        def log_message(self, *_):
            pass

    return Handler


class Listener:
    """A host the window must never reach, on a free port of 127.0.0.1 over
    HTTPS (or on `port`): it logs every connection it accepts (before any
    handshake, so a preconnect that never sends a request shows too) and
    answers and logs every request, whatever its method."""

    def __init__(self, cert, key, port=0):
        self.requests = []      # (method, path)
        self.connections = []   # client port of each
        self.lock = lock = threading.Lock()
        requests, connections = self.requests, self.connections

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                with lock:
                    requests.append((self.command, self.path))
                body = b"<!doctype html><title>refused host</title>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = do_HEAD = do_PUT = do_OPTIONS = answer

            def log_message(self, *_):
                pass

        class Server(devserver.Server):
            def verify_request(self, request, client_address):
                with lock:
                    connections.append(client_address[1])
                return True

        self.server = devserver.serve(Handler, port, cert, key, quiet=True, server_class=Server)
        self.origin = "https://127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def mark(self):
        """Where the logs stand now, for contacts_since."""
        with self.lock:
            return len(self.connections), len(self.requests)

    def contacts_since(self, mark):
        """The connections (their client ports) and the requests logged since
        `mark`: ([], []) when the host was not reached at all."""
        with self.lock:
            return self.connections[mark[0]:], self.requests[mark[1]:]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class FixtureService:
    """The service on its three ports; `start` sets where "/" leads."""

    def __init__(self, cert, key):
        self.log = Log()
        self.reports = command_pages.Reports()
        self.state = {}
        handler = make_handler(self.log, self.reports, self.state)
        self.servers = [devserver.serve(handler, PORT, cert, key, quiet=True),
                        devserver.serve(handler, OTHER_PORT, cert, key, quiet=True),
                        devserver.Server(("127.0.0.1", PLAIN_PORT), handler)]
        self.threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in self.servers]
        for thread in self.threads:
            thread.start()

    def start_at(self, path):
        self.state["start"] = path

    def add_page(self, key, text):
        """Serves `text` at /t/html?k=`key` on every port."""
        self.state.setdefault("pages", {})[key] = text

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()
