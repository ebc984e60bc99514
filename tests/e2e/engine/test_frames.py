"""Frames inside the service's pages load whatever the page embeds.

The window's filter keeps the window itself on the service's host; what its
pages embed is theirs to decide. Each kind of frame reports from inside itself
to the fixture service. A frame of another host (the service's own address,
127.0.0.1, which is another host than localhost to the filter) may load, but
neither moves the window off the host nor reaches the shell's command channel.
"""

import time
import unittest
import urllib.parse

from client import managed_windows
from engine import ServiceTestCase, run_cases
from fixture_service import PORT

OTHER_HOST = "https://127.0.0.1:%d" % PORT
LEAK = "/t/page?id=leak"


def page(**query):
    return "/t/page?" + urllib.parse.urlencode(dict(query, id="origin"))


def other_host_frame(**query):
    return OTHER_HOST + "/t/page?" + urllib.parse.urlencode(dict(query, id="offhost"))


class FramesTest(ServiceTestCase):

    def open(self, path):
        self.opened = time.monotonic()
        client = self.start_client(path)
        self.wait_loaded("origin")
        return client

    def frame_report(self, frame_id):
        self.assertTrue(self.service.log.wait_for(lambda log: log.loaded(frame_id), 20),
                        "the %s frame did not report from inside itself" % frame_id)
        return next(q for _, q in self.service.log.beacons
                    if q.get("id") == frame_id and q.get("event") == "load")

    def assert_window_stayed(self, client):
        time.sleep(2)
        settled = time.monotonic()
        self.assertTrue(self.service.log.wait_for(
            lambda log: log.alive_after("origin", settled) > 0, 15), "the service's page went away")
        self.assertEqual(self.service.log.requested(lambda r: "id=leak" in r[2]), [],
                         "the refused address was asked for")
        self.assertEqual(len(managed_windows()), 1, "a second window opened")
        self.assertEqual(client.browser_calls(), "")

    def test_every_kind_of_frame_loads_and_runs(self):
        for kind in ("written", "srcdoc", "data"):
            with self.subTest(kind):
                client = self.open(page(embed=kind))
                self.frame_report(kind)
                self.assert_window_stayed(client)
                self.close_and_expect_exit_0(client)

    def test_a_frame_of_another_host_loads_without_the_command_channel(self):
        client = self.open(page(frame=other_host_frame()))
        report = self.frame_report("offhost")
        arrivals = self.service.log.requested(lambda r: "id=offhost" in r[2])
        self.assertEqual(arrivals[0][1], "127.0.0.1:%d" % PORT)
        self.assertEqual(report.get("shell"), "undefined", "the frame found the page script")
        self.assertEqual(report.get("channel"), "false", "the frame found the command channel")
        self.assert_window_stayed(client)
        self.close_and_expect_exit_0(client)

    def test_a_frame_of_another_host_cannot_move_the_window_there(self):
        cases = [
            ("a link with target=_top", dict(link=OTHER_HOST + LEAK, top="1"), True),
            ("a script setting top.location", dict(script=OTHER_HOST + LEAK, top="1"), False),
        ]
        for name, query, click in cases:
            with self.subTest(name):
                client = self.open(page(frame=other_host_frame(**query)))
                self.frame_report("offhost")
                time.sleep(0.5)  # let the frame lay out before a click lands on it
                if click:
                    client.click_centre()
                self.assertTrue(self.service.log.wait_for(
                    lambda log: log.acted("offhost", self.opened), 15),
                    "the frame never tried to move the window")
                self.assert_window_stayed(client)
                self.close_and_expect_exit_0(client)


if __name__ == "__main__":
    run_cases()
