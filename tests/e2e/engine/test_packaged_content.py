"""The launch page, served at the application's own origin under its policy."""

import json
import os
import time
import unittest
import urllib.parse

from client import Client
from engine import build_path, run_cases


def expected_policy(origin):
    return ("default-src 'self' {o}; connect-src 'self' {o} http://127.0.0.1:24892; "
            "img-src 'self' {o} data: blob:; style-src 'self' 'unsafe-inline' {o}; "
            "script-src 'self' 'unsafe-inline' {o}; worker-src 'self' blob:").format(o=origin)


class PackagedContentTest(unittest.TestCase):

    def test_launch_page_carries_the_policy_and_the_page_is_held_to_it(self):
        client = Client(build_path("DROMIK_E2E_PROBE"), args=["headers"])
        self.addCleanup(client.stop)
        deadline = time.monotonic() + 20
        report = None
        while report is None and time.monotonic() < deadline:
            stdout, _ = client.output()
            lines = [l for l in stdout.splitlines() if l.startswith("report:")]
            if lines:
                report = json.loads(urllib.parse.unquote(lines[0][len("report:"):]))
            time.sleep(0.2)
        self.assertIsNotNone(report, "the probe page reported nothing: %s" % (client.output(),))

        self.assertEqual(report.get("status"), 200, report)
        self.assertEqual(report["policy"], expected_policy(os.environ["DROMIK_SERVICE_ORIGIN"]))
        self.assertTrue(report["type"].startswith("text/html"), report)
        self.assertEqual(report["bytes"], os.path.getsize(os.environ["DROMIK_E2E_LAUNCH_PAGE"]))
        self.assertEqual(report["missing"], 404)
        self.assertEqual(report["title"], "Dromik")
        self.assertEqual(report.get("violated"), "img-src", report)
        self.assertEqual(report["blocked"], "https://elsewhere.invalid/pixel.png")

        self.assertIsNotNone(client.wait_window())
        client.close()
        self.assertEqual(client.wait_exit(), 0)
        self.assertEqual(client.leftovers(), [])


if __name__ == "__main__":
    run_cases()
