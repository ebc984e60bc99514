"""The main window stays on the service's host over HTTPS.

Each case opens a probe page whose whole viewport is a link or a button (or
whose script navigates), acts as a user would, and watches where the window
goes. Every refused target is a page of the fixture service itself, so a
navigation that slipped through would show up in its request log. A refused
case passes only once the page has reported the click or the script's attempt,
so a click that never arrived cannot pass for a refusal.
"""

import contextlib
import sys
import time
import unittest
import urllib.parse

from client import managed_windows
from engine import ServiceTestCase, run_cases
from fixture_service import OTHER_PORT, PLAIN_PORT, PORT

LEAK = "/t/page?id=leak"
NEXT = "/t/page?id=next"

# name, probe query, whether a real click starts it
REFUSED = [
    ("another host by link", {"link": "https://127.0.0.1:%d%s" % (PORT, LEAK)}, True),
    ("another host by script", {"script": "https://127.0.0.1:%d%s" % (PORT, LEAK)}, False),
    ("http on the same host", {"link": "http://localhost:%d%s" % (PLAIN_PORT, LEAK)}, True),
    ("subdomain", {"link": "https://sub.localhost:%d%s" % (PORT, LEAK)}, True),
    ("trailing dot", {"link": "https://localhost.:%d%s" % (PORT, LEAK)}, True),
    ("data:", {"script": "data:text/html,<p>leak</p>"}, False),
    ("blob:", {"script": "blob:"}, False),
    ("file:", {"script": "file:///etc/hostname"}, False),
    ("redirect to another host",
     {"link": "/t/redirect?to=" + urllib.parse.quote("https://127.0.0.1:%d%s" % (PORT, LEAK), safe="")},
     True),
    ("window.open to another host", {"open": "https://127.0.0.1:%d%s" % (PORT, LEAK)}, True),
    ("target=_blank to another host",
     {"link": "https://127.0.0.1:%d%s" % (PORT, LEAK), "blank": "1"}, True),
]

ADMITTED = [
    ("another port", {"link": "https://localhost:%d%s" % (OTHER_PORT, NEXT)}, ("localhost:%d" % OTHER_PORT)),
    ("host in capitals", {"link": "https://LOCALHOST:%d%s" % (PORT, NEXT)}, "localhost:%d" % PORT),
    ("window.open on the same host", {"open": "https://localhost:%d%s" % (PORT, NEXT)},
     "localhost:%d" % PORT),
    ("target=_blank on the same host", {"link": NEXT, "blank": "1"}, "localhost:%d" % PORT),
]


# Now and then, on a loaded machine, a synthetic click does not reach the page
# at all (the page reports no click event). What is tested is what the window
# makes of a click that arrives, so a click the page has not reported within
# CLICK_SEEN seconds is made again, up to CLICK_TRIES times.
CLICK_TRIES = 3
CLICK_SEEN = 5


def probe_path(query):
    return "/t/page?" + urllib.parse.urlencode(dict(query, id="origin"))


class NavigationTest(ServiceTestCase):

    @contextlib.contextmanager
    def probe(self, query):
        """The client on a probe page; a failed case leaves no window to the next."""
        client = self.open_probe(query)
        try:
            yield client
        finally:
            client.stop()

    def open_probe(self, query):
        self.opened = time.monotonic()
        client = self.start_client(probe_path(query))
        self.wait_loaded("origin")
        time.sleep(0.5)  # let the page lay out before a click lands on it
        return client

    def click(self, client, outcome):
        """Clicks the probe page until it reports the click or `outcome()` holds."""
        for attempt in range(1, CLICK_TRIES + 1):
            clicked = time.monotonic()
            client.click_centre()
            if self.service.log.wait_for(
                    lambda log: log.acted("origin", self.opened) or outcome(), CLICK_SEEN):
                return
            if not self.service.log.alive_after("origin", clicked + CLICK_SEEN - 2):
                return  # the page went away: the case's own checks say where
            print("click %d of %d not seen by the page" % (attempt, CLICK_TRIES), file=sys.stderr)
        self.fail("the probe page saw none of %d clicks" % CLICK_TRIES)

    def next_loads(self):
        return sum(1 for _, q in self.service.log.beacons
                   if q.get("id") == "next" and q.get("event") == "load")

    def leaks(self):
        return len(self.service.log.requested(lambda r: "id=leak" in r[2]))

    def test_refused_navigations_leave_the_page_where_it_was(self):
        for name, query, click in REFUSED:
            with self.subTest(name), self.probe(query) as client:
                leaks_before = self.leaks()
                if click:
                    self.click(client, lambda: self.leaks() > leaks_before)
                # A page that stayed keeps reporting; one that went reports no more.
                time.sleep(3)
                settled = time.monotonic()
                self.assertTrue(self.service.log.wait_for(
                    lambda log: log.alive_after("origin", settled) > 0, 15), "the probe page went away")
                self.assertEqual(self.leaks(), leaks_before, "the refused address was asked for")
                self.assertTrue(self.service.log.acted("origin", self.opened),
                                "the probe page never tried to go")
                self.assertEqual(len(managed_windows()), 1, "a second window opened")
                self.assertEqual(client.browser_calls(), "")
                self.close_and_expect_exit_0(client)

    def test_redirect_is_followed_on_the_host_and_stopped_off_it(self):
        # The first hop is on the service's host and must be asked for; the
        # second, to another host, must not.
        query = {"link": "/t/redirect?to=" + urllib.parse.quote("https://127.0.0.1:%d%s" % (PORT, LEAK))}
        with self.probe(query) as client:
            leaks_before = self.leaks()
            self.click(client, lambda: self.leaks() > leaks_before)
            self.assertTrue(self.service.log.wait_for(
                lambda log: any(r[2].startswith("/t/redirect") for r in log.requests), 20))
            time.sleep(2)
            self.assertEqual(self.leaks(), leaks_before)
            self.close_and_expect_exit_0(client)

    def test_admitted_navigations_go_ahead_in_the_same_window(self):
        for name, query, host in ADMITTED:
            with self.subTest(name), self.probe(query) as client:
                before = self.next_loads()
                self.click(client, lambda: self.next_loads() > before)
                self.assertTrue(self.service.log.wait_for(lambda _: self.next_loads() > before, 20),
                                "the window did not go to the admitted page")
                arrivals = self.service.log.requested(lambda r: "id=next" in r[2])
                self.assertEqual(arrivals[-1][1], host)
                self.assertEqual(len(managed_windows()), 1, "a second window opened")
                self.assertEqual(client.browser_calls(), "")
                self.close_and_expect_exit_0(client)

if __name__ == "__main__":
    run_cases()
