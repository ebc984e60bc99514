"""Every failed start ends with status 101 and exactly its own report."""

import os
import unittest

from client import Client, managed_windows
from engine import build_path, run_cases

FAILED_TO_START = "Dromik desktop client failed to start: "


class FailedStartTest(unittest.TestCase):

    def run_client(self, variable, env=None):
        client = Client(build_path(variable), env=env)
        self.addCleanup(client.stop)
        status = client.wait_exit()
        _, stderr = client.output()
        self.assertEqual(client.leftovers(), [])
        return status, stderr

    def test_without_a_display_the_shell_error_is_reported(self):
        for name, display in (("no DISPLAY", None), ("a display that is not there", ":4093")):
            with self.subTest(name):
                status, stderr = self.run_client("DROMIK_E2E_CLIENT", env={"DISPLAY": display})
                self.assertEqual(status, 101)
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, stderr)
                self.assertTrue(lines[0].startswith(FAILED_TO_START + "cannot open"), stderr)

    def test_an_invalid_service_origin_fails_the_set_up_in_the_shell_s_words(self):
        status, stderr = self.run_client("DROMIK_E2E_BAD_ORIGIN")
        self.assertEqual(status, 101)
        self.assertNotIn("Dromik desktop client failed to start", stderr)
        reports = [l for l in stderr.splitlines() if l.startswith("error while setting up the application: ")]
        self.assertEqual(len(reports), 1, stderr)
        self.assertIn('the service origin "https://exa mple.test" is not a valid address', reports[0])
        self.assertEqual(managed_windows(), [])

    def test_an_invalid_version_text_fails_the_context_in_the_shell_s_words(self):
        status, stderr = self.run_client("DROMIK_E2E_BAD_VERSION")
        self.assertEqual(status, 101)
        lines = stderr.splitlines()
        self.assertEqual(len(lines), 1, stderr)
        self.assertTrue(lines[0].startswith("error while building the application context: "), stderr)


if __name__ == "__main__":
    run_cases()
