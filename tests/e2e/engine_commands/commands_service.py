"""A small service of test pages for the command channel, on the ports the
test client has compiled in. Each page reports what it observed to /c/report."""

import http.server
import json
import os
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "devserver"))
import server as devserver  # noqa: E402

PORT = int(os.environ.get("DROMIK_E2E_PORT", "24911"))
OTHER_PORT = PORT + 1  # the same host on another port: another origin
ORIGIN = "https://localhost:%d" % PORT
OTHER_ORIGIN = "https://localhost:%d" % OTHER_PORT

# Every area, a name the shell does not know, "|" edge cases and bare
# application-command names.
COMMANDS = [
    "app|version", "event|listen", "event|emit", "image|new", "menu|new", "path|resolve_directory",
    "resources|close", "tray|new", "webview|create_webview", "window|set_title", "window|close",
    "window|start_dragging", "window|internal_toggle_maximize", "window|no_such_command",
    "nowhere|thing", "|", "window|", "window|set_title|extra", "greet", "",
]

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>commands</title>
<style>html, body {{ margin: 0; height: 100%; }}
#drag {{ position: fixed; inset: 0; background: #fde68a; }}</style></head>
<body><div id="drag" data-shell-drag-region></div>{frame}
<script>
const id = {id};
function report(data) {{
  const query = new URLSearchParams({{ id, data: JSON.stringify(data) }});
  return fetch("/c/report?" + query, {{ cache: "no-store" }});
}}
const asked = [];
addEventListener("__shell:invoke", (event) => {{ asked.push(JSON.parse(event.detail).cmd); }});
addEventListener("load", async () => {{
  const shell = window.__shell;
  const results = {{}};
  for (const name of {commands}) {{
    try {{
      results[name] = {{ resolved: await shell.invoke(name, {{ value: "Hacked" }}) }};
    }} catch (error) {{
      results[name] = {{ error: error.message, isError: error instanceof Error }};
    }}
  }}
  let replaced = true;
  try {{ window.__shell = null; }} catch (_) {{}}
  try {{ shell.invoke = null; }} catch (_) {{}}
  replaced = window.__shell !== shell || typeof shell.invoke !== "function";
  await report({{ results, frozen: Object.isFrozen(shell), replaced,
                 raw: typeof (window.webkit && window.webkit.messageHandlers &&
                             window.webkit.messageHandlers.__shell) }});
  setInterval(() => report({{ asked }}), 300);
  {after}
}});
</script></body></html>
"""

FRAME_PAGE = """<!doctype html><meta charset="utf-8"><script>
const seen = {
  webkit: typeof window.webkit,
  handler: typeof (window.webkit && window.webkit.messageHandlers &&
                   window.webkit.messageHandlers.__shell),
  shell: typeof window.__shell,
};
try { seen.parent = typeof parent.__shell; } catch (error) { seen.parent = error.name; }
fetch("/c/report?" + new URLSearchParams({ id: "frame", data: JSON.stringify(seen) }));
</script>"""


class Reports:
    """The last report of each page id."""

    def __init__(self):
        self.lock = threading.Condition()
        self.by_id = {}

    def add(self, page_id, data):
        with self.lock:
            self.by_id.setdefault(page_id, []).append(data)
            self.lock.notify_all()

    def wait(self, page_id, predicate=lambda data: True, timeout=20):
        """The first report of `page_id` for which predicate holds, or None."""
        with self.lock:
            found = self.lock.wait_for(
                lambda: any(predicate(d) for d in self.by_id.get(page_id, [])), timeout)
            if not found:
                return None
            return next(d for d in self.by_id[page_id] if predicate(d))


def make_handler(reports, state):
    class Handler(devserver.Handler):
        def do_GET(self):
            parsed = urllib.parse.urlsplit(self.path)
            query = {k: v[0] for k, v in urllib.parse.parse_qs(parsed.query).items()}
            if parsed.path == "/":
                self.send_response(302)
                self.send_header("Location", state["start"])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif parsed.path.endswith("/calls"):
                frame = ""
                if query.get("frame"):
                    frame = '<iframe src="%s/c/frame"></iframe>' % OTHER_ORIGIN
                after = ""
                if query.get("next"):
                    after = "setTimeout(() => { location.href = %s; }, 300);" % json.dumps(query["next"])
                page = PAGE.format(id=json.dumps(query.get("id", "page")), frame=frame,
                                   commands=json.dumps(COMMANDS), after=after)
                self.send_text(200, "text/html; charset=utf-8", page)
            elif parsed.path == "/c/frame":
                self.send_text(200, "text/html; charset=utf-8", FRAME_PAGE)
            elif parsed.path == "/c/report":
                reports.add(query.get("id"), json.loads(query.get("data", "null")))
                self.send_text(204, "text/plain", "")
            else:
                self.send_text(404, "text/plain", "not here")

        def log_message(self, *_):
            pass

    return Handler


class CommandsService:
    """The test pages on both ports; `start` sets where "/" leads."""

    def __init__(self, cert, key):
        self.reports = Reports()
        self.state = {"start": "/c/calls"}
        handler = make_handler(self.reports, self.state)
        self.servers = [devserver.serve(handler, port, cert, key, quiet=True)
                        for port in (PORT, OTHER_PORT)]
        for server in self.servers:
            threading.Thread(target=server.serve_forever, daemon=True).start()

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()
