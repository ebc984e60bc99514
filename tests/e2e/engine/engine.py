"""Shared set-up of the engine tests: the fixture service and client builds."""

import os
import sys
import unittest

from client import Client
from fixture_service import FixtureService


def build_path(name):
    """A path handed in by CTest through the environment."""
    value = os.environ.get(name)
    if not value:
        raise unittest.SkipTest("%s is not set: run through ctest" % name)
    return value


class ServiceTestCase(unittest.TestCase):
    """A test with the fixture service running and clients cleaned up."""

    @classmethod
    def setUpClass(cls):
        cls.service = FixtureService(build_path("DROMIK_E2E_CERT"), build_path("DROMIK_E2E_KEY"))

    @classmethod
    def tearDownClass(cls):
        cls.service.close()

    def start_client(self, start_path, data_home=None, executable_variable="DROMIK_E2E_CLIENT"):
        """Starts the client on `start_path` of the service and waits for its window."""
        self.service.start_at(start_path)
        client = Client(build_path(executable_variable), data_home=data_home)
        self.addCleanup(client.stop)
        self.assertIsNotNone(client.wait_window(), "the client's window did not appear")
        return client

    def wait_loaded(self, page_id, timeout=20):
        self.assertTrue(self.service.log.wait_for(lambda log: log.loaded(page_id), timeout),
                        "page %r did not load" % page_id)

    def close_and_expect_exit_0(self, client):
        client.close()
        self.assertEqual(client.wait_exit(), 0, client.output()[1])
        self.assertEqual(client.leftovers(), [])


def run_cases():
    """Runs the calling test file's cases. A run in which nothing failed but a
    case skipped ends with the status CTest reads as skipped
    (DROMIK_SKIP_STATUS), so that no skip passes as a pass; outside CTest,
    where that status is not set, a skip fails."""
    result = unittest.main(verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        sys.exit(int(os.environ.get("DROMIK_SKIP_STATUS", "1")))
