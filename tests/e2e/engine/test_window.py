"""The main window: title, sizes, browsing data across restarts, a clean end."""

import glob
import os
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.parse

from client import managed_windows
from engine import ServiceTestCase, run_cases
from fixture_service import PORT

ICON_PNG = os.path.join(os.path.dirname(__file__), "..", "..", "..", "icons", "16x16.png")


class WindowTest(ServiceTestCase):

    def test_title_and_sizes_hold_and_closing_ends_with_status_0(self):
        client = self.start_client("/t/page?id=titled&title=Changed%20by%20the%20page")
        self.wait_loaded("titled")
        time.sleep(0.5)
        self.assertEqual(client.title(), "Dromik")
        self.assertEqual(client.inner_size(), (1440, 960))

        subprocess.run(["xdotool", "windowsize", "--sync", client.window, "600", "400"], timeout=20)
        time.sleep(1)
        width, height = client.inner_size()
        self.assertGreaterEqual(width, 1024)
        self.assertGreaterEqual(height, 720)
        self.assertLess((width, height), (1440, 960), "the window did not resize at all")

        self.close_and_expect_exit_0(client)

    def test_the_window_bears_the_default_icon(self):
        client = self.start_client("/t/page?id=icon")
        self.wait_loaded("icon")
        # As plain numbers: by default xprop draws icons as text art.
        out = subprocess.run(["xprop", "-id", client.window, "-f", "_NET_WM_ICON", "32c",
                              " = $0+", "_NET_WM_ICON"], capture_output=True, text=True).stdout
        values = [int(v, 0) for v in out.partition("=")[2].replace(",", " ").split()]
        self.assertEqual(values[:2], [16, 16], out[:200])
        # X keeps ARGB in one number a pixel; the artwork is RGBA bytes.
        rgba = subprocess.run(["convert", ICON_PNG, "-depth", "8", "rgba:-"],
                              capture_output=True, check=True).stdout
        expected = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                    for i in range(0, len(rgba), 4)]
        self.assertEqual(values[2:2 + 256], expected)
        self.close_and_expect_exit_0(client)

    def test_cookies_survive_a_restart(self):
        data_home = tempfile.TemporaryDirectory(prefix="dromik-e2e-data-")
        self.addCleanup(data_home.cleanup)

        first = self.start_client("/t/page?id=signin&setcookie=kept", data_home=data_home.name)
        self.wait_loaded("signin")
        self.close_and_expect_exit_0(first)
        # The cookie file lies in the folder named by the application identifier.
        self.assertEqual(len(glob.glob(os.path.join(data_home.name, "*.*.desktop", "cookies.sqlite"))), 1)

        second = self.start_client("/t/page?id=again", data_home=data_home.name)
        self.wait_loaded("again")
        cookies = [r[3] for r in self.service.log.requested(lambda r: "id=again" in r[2])]
        self.assertIn("session=kept", cookies[0])
        self.close_and_expect_exit_0(second)

    def kill_page_process(self, client):
        """Ends the client's web processes as a crash would; returns how many."""
        out = subprocess.run(["ps", "-o", "pid=,comm=", "-s", str(client.process.pid)],
                             capture_output=True, text=True).stdout
        pids = [int(line.split()[0]) for line in out.splitlines()
                if line.split()[1:] and line.split()[1].startswith("WebKitWebProces")]
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        return len(pids)

    def loads(self, page_id):
        return sum(1 for _, q in self.service.log.beacons
                   if q.get("id") == page_id and q.get("event") == "load")

    def test_a_crashed_page_is_loaded_again_in_the_same_window(self):
        leak = "https://127.0.0.1:%d/t/page?id=leak" % PORT
        client = self.start_client("/t/page?" + urllib.parse.urlencode({"id": "crashing", "link": leak}))
        self.wait_loaded("crashing")
        window = client.window

        self.assertGreater(self.kill_page_process(client), 0, "no web process to end")
        self.assertTrue(self.service.log.wait_for(lambda _: self.loads("crashing") == 2, 20),
                        "the page was not loaded again")
        self.assertEqual(client.wait_window(), window)
        self.assertEqual(client.title(), "Dromik")
        self.assertEqual(len(managed_windows()), 1)

        # The filter still holds the page that came back.
        time.sleep(0.5)
        client.click_centre()
        time.sleep(3)
        self.assertEqual(self.service.log.requested(lambda r: "id=leak" in r[2]), [])
        self.assertEqual(self.loads("crashing"), 2)

        # A page whose process keeps ending is given up on, and said so; the
        # window stays for the user to close.
        for expected in (3, 4):
            self.kill_page_process(client)
            self.assertTrue(self.service.log.wait_for(
                lambda _: self.loads("crashing") == expected, 20), "reload %d" % expected)
        self.kill_page_process(client)
        time.sleep(3)
        self.assertEqual(self.loads("crashing"), 4)
        self.assertIn("the web view's processes failed 4 times within 60 seconds", client.output()[1])
        self.assertIsNone(client.process.poll())
        self.close_and_expect_exit_0(client)


if __name__ == "__main__":
    run_cases()
