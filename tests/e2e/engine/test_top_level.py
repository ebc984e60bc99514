"""The window's top level stays on the service's host, whatever a page or a
frame inside it does, and no refused host is contacted at all.

One table: where an attempt comes from (the top page T, a frame of another
host F, a srcdoc frame S, a data: frame D, a sandboxed frame of another host X,
a frame of another host inside another N), how it is made (a real click on a
link aimed at the top level, on a plain link of the page's own or on one to
a new window, top.location and its replace and assign,
window.open to "_top", a form by GET or POST, a redirect by the service), and
the address. Refused network addresses point at a listener on a free port
that nothing embeds, so any connection it accepts (the engine's speculative
ones included) or request it logs is a leak. Each case runs in a fresh client
and then checks that the service's page is the top level (it stayed there or
was taken back), that the listener saw nothing, and that the window is still
the only one and closes with exit status 0. A refused document that the
window was taken back from leaves no history entry to go back to.
"""

import contextlib
import html
import json
import sys
import time
import unittest
import urllib.parse

from client import managed_windows
from engine import ServiceTestCase, build_path, run_cases
from fixture_service import ORIGIN, PORT, Listener

OTHER_HOST = "https://127.0.0.1:%d" % PORT   # frames of another host
LONG = "a" * 3000
MISSING_BLOB = "blob:%s/00000000-0000-4000-8000-000000000000" % ORIGIN


def redirect(target):
    """The service's own address that answers with a redirect to `target`
    ("{L}" is put in before the address is quoted)."""
    return "redirect:" + target


def address_of(template, listener):
    address = template.replace("{L}", listener)
    if address.startswith("redirect:"):
        address = ORIGIN + "/t/redirect?to=" + urllib.parse.quote(address[9:], safe="")
    return address


# source, method, address ("{L}" stands for the refused listener's origin)
REFUSED = [
    # The frame-only document about:srcdoc as the top level.
    ("T", "click", "about:srcdoc"),
    ("T", "href", "about:srcdoc?x"),
    ("F", "href", "about:srcdoc#x"),
    ("S", "click", "about:srcdoc"),
    ("D", "assign", "about:srcdoc"),
    ("X", "replace", "about:srcdoc"),
    ("T", "href", "about:blank"),
    # A real click on a link that the engine would connect to ahead of the
    # navigation: the page's own link, and a frame's link to a new window.
    ("T", "link", "{L}/x"),
    ("F", "blank", "{L}/x"),
    # A backslash in an off-host address (once written raw into a rule's JSON).
    ("T", "click", "{L}/x?a\\bc"),
    ("F", "click", "{L}/x?a\\tc"),
    ("S", "open", "{L}/x?a\\u0041"),
    ("N", "href", "{L}/x?a\\bc"),
    ("X", "click", "{L}/x?a\\bc"),
    ("D", "replace", "{L}/x?a\\bc"),
    ("T", "post", "{L}/x?a\\bc"),
    ("F", "post", "{L}/x?a\\bc"),
    ("S", "get", "{L}/x"),
    # Local content that fails to load.
    ("T", "href", "data:text/html;base64,%%%"),
    ("F", "href", "data:text/html;base64,%%%"),
    ("T", "href", MISSING_BLOB),
    ("S", "href", MISSING_BLOB),
    # Many frames of other addresses first, then the top level.
    ("T", "flood", "{L}/x?flood"),
    # The service sends the top level off its host.
    ("T", "click", redirect("data:text/html,<p>x</p>")),
    ("T", "click", redirect("about:blank")),
    ("F", "href", redirect("about:srcdoc")),
    ("T", "href", redirect("javascript:alert(1)")),
    ("T", "click", redirect("https://127.0.0.1:25/")),
    ("T", "click", redirect("{L}/x?a\\bc")),
    # WebKit's web process crashes following this redirect, before any
    # decision is asked; the page is reloaded where it was.
    ("T", "click", redirect("file:///etc/hostname")),
]

# source, method, address: the service's own pages, which the top level loads.
ADMITTED = [
    ("T", "click", ORIGIN + "/t/page?id=next"),
    ("T", "href", ORIGIN + "/t/page?id=next&pad=" + LONG),
    ("F", "href", ORIGIN + "/t/page?id=next"),
    ("S", "post", ORIGIN + "/t/page?id=next"),
]

STYLE = ("<style>html, body { margin: 0; height: 100%; } "
         "iframe.fill, #act { position: fixed; inset: 0; display: block; border: 0; "
         "width: 100%; height: 100%; background: #e0f2fe; font-size: 40px; }</style>")

# Runs in the acting document, whatever its origin: reports to the service
# that it loaded and that it acted (a request that outlives the document).
ACTOR_SCRIPT = """
const report = (event) => fetch(%(origin)s + "/t/beacon?id=actor&event=" + event,
                                 { mode: "no-cors", keepalive: true, cache: "no-store" });
addEventListener("click", () => report("act"), true);
addEventListener("load", () => {
  report("load");
  setTimeout(() => { %(action)s }, 300);
});
"""

# Runs in the top page: reports that the service's page is there.
ORIGIN_SCRIPT = """
const beacon = (event) => fetch("/t/beacon?id=origin&event=" + event, { cache: "no-store" });
addEventListener("load", () => { beacon("load"); setInterval(() => beacon("alive"), 250); });
"""

CLICK_TRIES = 3
CLICK_SEEN = 5

# The methods that are a real click on a link, and the link's target.
CLICKED = {"click": ' target="_top"', "link": "", "blank": ' target="_blank"'}

# Runs in the service's page: goes to a refused document the first time it is
# shown, back in history the second, and reports how it was shown each time.
HISTORY_SCRIPT = """
addEventListener("pageshow", (event) => {
  const shown = Number(sessionStorage.getItem("shown") || 0) + 1;
  sessionStorage.setItem("shown", shown);
  const how = event.persisted ? "restored" : performance.getEntriesByType("navigation")[0].type;
  fetch("/t/beacon?id=history&event=" + shown + "-" + how, { cache: "no-store" });
  if (shown === 1) setTimeout(() => { location.href = %s; }, 300);
  if (shown === 2) setTimeout(() => { history.back(); }, 300);
});
"""
HISTORY_QUIET = 2  # seconds in which no further showing may follow


def actor(method, address):
    """The body of the acting document: its control and its script."""
    target = json.dumps(address)
    control, action = "", ""
    if method in CLICKED:
        control = '<a id="act" href="%s"%s>go</a>' % (html.escape(address), CLICKED[method])
    elif method in ("get", "post"):
        control = ('<form id="form" method="%s" action="%s" target="_top">'
                   '<input name="q" value="1"></form>' % (method, html.escape(address)))
        action = 'report("act"); document.getElementById("form").submit();'
    elif method == "flood":
        action = ('report("act"); for (let i = 0; i < 80; i++) { const f = '
                  'document.createElement("iframe"); f.src = %s + "/t/beacon?id=flood&n=" + i; '
                  'document.body.appendChild(f); } setTimeout(() => { top.location.href = %s; }, 1500);'
                  % (json.dumps(OTHER_HOST), target))
    else:
        call = {"href": "top.location.href = %s", "replace": "top.location.replace(%s)",
                "assign": "top.location.assign(%s)", "open": 'window.open(%s, "_top")'}[method]
        action = 'report("act"); setTimeout(() => { %s; }, 200);' % (call % target)
    script = ACTOR_SCRIPT % {"origin": json.dumps(ORIGIN), "action": action}
    return control, script


def document(body, script=""):
    return ('<!doctype html><html><head><meta charset="utf-8">%s</head><body>%s'
            '<script>%s</script></body></html>' % (STYLE, body, script))


class TopLevelTest(ServiceTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.listener = Listener(build_path("DROMIK_E2E_CERT"), build_path("DROMIK_E2E_KEY"))
        cls.cases = 0

    @classmethod
    def tearDownClass(cls):
        cls.listener.close()
        super().tearDownClass()

    def top_page(self, source, body_of_actor):
        """Serves the case's pages; returns the top page's path."""
        TopLevelTest.cases += 1
        key = "case%d" % TopLevelTest.cases
        actor_document = document(*body_of_actor)
        self.service.add_page(key + "-actor", actor_document)
        frame = "%s/t/html?k=%s-actor" % (OTHER_HOST, key)
        if source == "T":
            control, script = body_of_actor
            body, script = control, script + ORIGIN_SCRIPT
        else:
            body = {
                "F": '<iframe class="fill" src="%s"></iframe>' % html.escape(frame),
                "N": '<iframe class="fill" src="%s/t/html?k=%s-middle"></iframe>'
                     % (OTHER_HOST, key),
                "S": '<iframe class="fill" srcdoc="%s"></iframe>' % html.escape(actor_document),
                "D": '<iframe class="fill" src="%s"></iframe>'
                     % html.escape("data:text/html," + urllib.parse.quote(actor_document)),
                "X": '<iframe class="fill" sandbox="allow-scripts allow-forms allow-popups '
                     'allow-top-navigation" src="%s"></iframe>' % html.escape(frame),
            }[source]
            script = ORIGIN_SCRIPT
            self.service.add_page(key + "-middle", document(
                '<iframe class="fill" src="%s"></iframe>' % html.escape(frame)))
        self.service.add_page(key, document(body, script))
        return "/t/html?k=" + key

    def beacons(self, page_id, event, since):
        return [t for t, q in self.service.log.beacons
                if q.get("id") == page_id and q.get("event") == event and t > since]

    def run_case(self, source, method, address):
        """Opens the case's page, makes the attempt; returns the client."""
        opened = time.monotonic()
        client = self.start_client(self.top_page(source, actor(method, address)))
        try:
            self.assertTrue(self.service.log.wait_for(
                lambda _: self.beacons("actor", "load", opened), 20),
                "the acting document did not load")
            acted = lambda _: self.beacons("actor", "act", opened)
            if method in CLICKED:
                time.sleep(0.5)  # let the page lay out before a click lands on it
                for attempt in range(1, CLICK_TRIES + 1):
                    client.click_centre()
                    if self.service.log.wait_for(acted, CLICK_SEEN):
                        break
                    print("click %d of %d not seen" % (attempt, CLICK_TRIES), file=sys.stderr)
            self.assertTrue(self.service.log.wait_for(acted, 10), "the attempt was never made")
        except BaseException:
            client.stop()
            raise
        return client

    @contextlib.contextmanager
    def case(self, source, method, address):
        """A client that made the attempt; a failed case leaves no window to the next."""
        client = self.run_case(source, method, address)
        try:
            yield client
        finally:
            client.stop()

    def assert_usable_and_alone(self, client):
        self.assertEqual(len(managed_windows()), 1, "a second window opened")
        self.assertEqual(client.browser_calls(), "")
        self.close_and_expect_exit_0(client)

    def test_refused_addresses_never_become_the_top_level(self):
        for source, method, address in REFUSED:
            address = address_of(address, self.listener.origin)
            # Marked before the attempt: a preconnect follows a click at once.
            mark = self.listener.mark()
            with self.subTest(source=source, method=method, address=address), \
                    self.case(source, method, address) as client:
                time.sleep(2)  # a request that slipped through goes out well within this
                settled = time.monotonic()
                self.assertTrue(self.service.log.wait_for(
                    lambda _: self.beacons("origin", "alive", settled), 15),
                    "the service's page is not the top level")
                self.assertEqual(self.listener.contacts_since(mark), ([], []),
                                 "the refused host was contacted (connections, requests)")
                self.assert_usable_and_alone(client)

    def test_history_does_not_bring_back_a_refused_document(self):
        # The page goes to the document, is taken back, then goes back in
        # history: that reaches the page's own first entry, and nothing more
        # is shown after it.
        for address in ("about:blank", "about:srcdoc"):
            with self.subTest(address=address):
                TopLevelTest.cases += 1
                key = "case%d" % TopLevelTest.cases
                self.service.add_page(key, document("", HISTORY_SCRIPT % json.dumps(address)))
                opened = time.monotonic()
                client = self.start_client("/t/html?k=" + key)
                try:
                    shown = lambda: [q["event"] for t, q in self.service.log.beacons
                                     if q.get("id") == "history" and t > opened]
                    self.assertTrue(self.service.log.wait_for(lambda _: len(shown()) >= 3, 30),
                                    "the page was not shown three times: %r" % shown())
                    time.sleep(HISTORY_QUIET)
                    self.assertIn(shown()[2], ("3-back_forward", "3-restored"),
                                  "going back did not reach the page's first entry")
                    self.assertEqual(shown()[:2], ["1-navigate", "2-navigate"])
                    self.assertEqual(len(shown()), 3, "shown again: %r" % shown())
                    self.assert_usable_and_alone(client)
                finally:
                    client.stop()

    def test_the_services_own_pages_are_loaded(self):
        for source, method, address in ADMITTED:
            opened = time.monotonic()
            with self.subTest(source=source, method=method, address=address[:60]), \
                    self.case(source, method, address) as client:
                self.assertTrue(self.service.log.wait_for(
                    lambda _: self.beacons("next", "load", opened), 20),
                    "the top level did not load the service's page")
                self.assert_usable_and_alone(client)

    def test_frames_load_what_the_page_embeds(self):
        # A frame address with a backslash (which once broke every later
        # frame), a frame address far longer than any rule would hold, and a
        # frame that navigates itself to about:blank.
        cases = [
            ("after a backslash", '<iframe src="%s/t/beacon?id=poison&q=C:\\x"></iframe>'
             '<iframe src="%s/t/page?id=second"></iframe>' % (OTHER_HOST, OTHER_HOST), "second"),
            ("a long address", '<iframe src="%s/t/page?id=second&pad=%s"></iframe>'
             % (OTHER_HOST, LONG), "second"),
        ]
        for name, body, page_id in cases:
            with self.subTest(name):
                TopLevelTest.cases += 1
                key = "case%d" % TopLevelTest.cases
                self.service.add_page(key, document(body, ORIGIN_SCRIPT))
                opened = time.monotonic()
                client = self.start_client("/t/html?k=" + key)
                try:
                    self.assertTrue(self.service.log.wait_for(
                        lambda _: self.beacons(page_id, "load", opened), 20),
                        "the embedded frame did not load")
                    self.assert_usable_and_alone(client)
                finally:
                    client.stop()
        with self.subTest("a frame that goes to about:blank"):
            TopLevelTest.cases += 1
            key = "case%d" % TopLevelTest.cases
            self.service.add_page(key + "-blank", document(
                "", 'addEventListener("load", () => { location.href = "about:blank"; });'))
            self.service.add_page(key, document(
                '<iframe id="f" src="/t/html?k=%s-blank"></iframe>' % key,
                ORIGIN_SCRIPT + 'setTimeout(() => fetch("/t/beacon?id=blank&event=" + '
                'encodeURIComponent(document.getElementById("f").contentWindow.location.href)), '
                '2000);'))
            opened = time.monotonic()
            client = self.start_client("/t/html?k=" + key)
            self.assertTrue(self.service.log.wait_for(
                lambda log: any(q.get("id") == "blank" for t, q in log.beacons if t > opened), 20),
                "the page did not report on its frame")
            where = [q["event"] for t, q in self.service.log.beacons
                     if q.get("id") == "blank" and t > opened]
            self.assertEqual(where, ["about:blank"])
            self.assert_usable_and_alone(client)


if __name__ == "__main__":
    run_cases()
