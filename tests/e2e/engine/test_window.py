"""The main window: title, sizes, browsing data across restarts, a clean end."""

import glob
import os
import subprocess
import tempfile
import time
import unittest

from engine import ServiceTestCase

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
