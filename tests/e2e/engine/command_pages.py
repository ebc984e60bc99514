"""The fixture service's pages for the command channel (under /c/): each asks
the shell for every kind of command and reports what it observed to
/c/report, which the service keeps in `Reports`."""

import json
import threading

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


def calls_page(query, other_origin):
    """The page that calls every command; `frame` embeds a page of
    `other_origin`, `next` is where it goes afterwards."""
    frame = ""
    if query.get("frame"):
        frame = '<iframe src="%s/c/frame"></iframe>' % other_origin
    after = ""
    if query.get("next"):
        after = "setTimeout(() => { location.href = %s; }, 300);" % json.dumps(query["next"])
    return PAGE.format(id=json.dumps(query.get("id", "page")), frame=frame,
                       commands=json.dumps(COMMANDS), after=after)
