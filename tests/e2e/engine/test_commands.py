"""The command channel under the client's empty grant, in the real engine."""

import os
import subprocess
import tempfile
import time
import unittest

from client import xdotool
from command_pages import COMMANDS
from engine import ServiceTestCase, build_path, run_cases

DEADLINE = 20


def refused(name):
    return "Command %s not allowed by ACL" % name


def geometry(window):
    """The window's position and size as xdotool reports them."""
    out = xdotool("getwindowgeometry", "--shell", window).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


class CommandChannelTest(ServiceTestCase):

    def test_every_call_from_every_path_is_refused_with_its_text(self):
        client = self.start_client("/c/calls?id=first&next=" +
                                   "/deep/er/path/calls%3Fid%3Dsecond")
        for page in ("first", "second"):
            report = self.service.reports.wait(page, lambda d: "results" in d, DEADLINE)
            self.assertIsNotNone(report, "page %s did not report" % page)
            self.assertEqual(set(report["results"]), set(COMMANDS))
            for name, result in report["results"].items():
                self.assertEqual(result, {"error": refused(name), "isError": True}, name)
            self.assertTrue(report["frozen"])
            self.assertFalse(report["replaced"])
            # The raw handler lives in the shell's own script world only.
            self.assertEqual(report["raw"], "undefined")
        # "window|set_title" changed nothing.
        self.assertEqual(client.title(), "Dromik")

    def test_drag_regions_neither_move_nor_maximise_the_window(self):
        client = self.start_client("/c/calls?id=drag")
        self.assertIsNotNone(self.service.reports.wait("drag", lambda d: "results" in d, DEADLINE))
        time.sleep(0.5)
        before = geometry(client.window)
        x, y = before[0] + before[2] // 2, before[1] + before[3] // 2
        xdotool("mousemove", str(x), str(y))
        xdotool("mousedown", "1")
        for step in range(1, 11):
            xdotool("mousemove", str(x + 20 * step), str(y + 15 * step))
            time.sleep(0.05)
        xdotool("mouseup", "1")
        time.sleep(0.5)
        self.assertEqual(geometry(client.window), before)

        xdotool("mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(1)
        self.assertEqual(geometry(client.window), before)
        state = subprocess.run(["xprop", "-id", client.window, "_NET_WM_STATE"],
                               capture_output=True, text=True).stdout
        self.assertNotIn("MAXIMIZED", state)

        # The page script did ask, and was refused.
        asked = self.service.reports.wait(
            "drag", lambda d: d.get("asked", []).count("window|internal_toggle_maximize") >= 1,
            DEADLINE)
        self.assertIsNotNone(asked, "the page script asked for no drag command")
        self.assertIn("window|start_dragging", asked["asked"])

    def test_window_events_reach_no_page(self):
        client = self.start_client("/c/calls?id=events")
        report = self.service.reports.wait("events", lambda d: "results" in d, DEADLINE)
        self.assertEqual(report["results"]["event|listen"]["error"], refused("event|listen"))
        # Moving and resizing the window leaves the page with nothing to hear:
        # the title, the only thing a page could have changed, stays.
        xdotool("windowmove", "--sync", client.window, "40", "40")
        xdotool("windowsize", "--sync", client.window, "1200", "800")
        self.assertEqual(client.title(), "Dromik")

    def test_a_frame_of_another_origin_cannot_reach_the_handler(self):
        self.start_client("/c/calls?id=framed&frame=1")
        seen = self.service.reports.wait("frame", timeout=DEADLINE)
        self.assertIsNotNone(seen, "the frame did not report")
        self.assertEqual(seen["handler"], "undefined")
        self.assertEqual(seen["shell"], "undefined")
        self.assertEqual(seen["parent"], "SecurityError")


class LaunchPageTest(unittest.TestCase):

    def test_the_launch_page_is_refused_shell_commands_and_finds_no_application_command(self):
        probe = build_path("DROMIK_E2E_PROBE")
        with tempfile.TemporaryDirectory(prefix="dromik-e2e-") as data:
            run = subprocess.run([probe, "commands"], capture_output=True, text=True, timeout=60,
                                 env=dict(os.environ, XDG_DATA_HOME=data))
        lines = [l for l in run.stdout.splitlines() if l.startswith("result ")]
        self.assertEqual(lines, [
            "result window|set_title: " + refused("window|set_title"),
            "result nowhere|thing: " + refused("nowhere|thing"),
            "result greet: Command greet not found",
        ], run.stderr)


if __name__ == "__main__":
    run_cases()
