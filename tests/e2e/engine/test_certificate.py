"""A server certificate that cannot be verified fails the load, with no way
past it: not the service's own page at the top level, not a frame of another
host. Nothing reaches either server but the handshake it fails."""

import html
import subprocess
import tempfile
import time
import unittest

from client import Client
from engine import ServiceTestCase, build_path, run_cases
from fixture_service import PORT, Listener

# Long enough for a load to be tried and fail, and for a retry to show.
SETTLE = 3


def untrusted_certificate(folder):
    """A certificate for localhost and 127.0.0.1 that the client does not trust."""
    cert, key = folder + "/cert.pem", folder + "/key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


class ServiceCertificateTest(unittest.TestCase):
    """The service's own origin answered with another certificate than the
    one this build trusts for it, as a TLS-intercepting proxy would."""

    def test_the_start_page_is_not_loaded_and_the_window_stays(self):
        scratch = tempfile.TemporaryDirectory(prefix="dromik-e2e-certificate-")
        self.addCleanup(scratch.cleanup)
        impostor = Listener(*untrusted_certificate(scratch.name), port=PORT)
        self.addCleanup(impostor.close)
        client = Client(build_path("DROMIK_E2E_CLIENT"))
        self.addCleanup(client.stop)
        self.assertIsNotNone(client.wait_window(), "the client's window did not appear")
        deadline = time.monotonic() + 20
        while not impostor.contacts_since((0, 0))[0] and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(SETTLE)
        connections, requests = impostor.contacts_since((0, 0))
        self.assertTrue(connections, "the client never tried the service")
        self.assertEqual(requests, [], "a request went past the failed handshake")
        self.assertEqual(client.title(), "Dromik")
        client.close()
        self.assertEqual(client.wait_exit(), 0, client.output()[1])


class FrameCertificateTest(ServiceTestCase):

    def test_a_frame_of_a_host_whose_certificate_fails_loads_nothing(self):
        scratch = tempfile.TemporaryDirectory(prefix="dromik-e2e-certificate-")
        self.addCleanup(scratch.cleanup)
        other = Listener(*untrusted_certificate(scratch.name))
        self.addCleanup(other.close)
        self.service.add_page("framed", '<!doctype html><title>framed</title><iframe src="%s">'
                              '</iframe><script>fetch("/t/beacon?id=framed&event=load")</script>'
                              % html.escape(other.origin + "/frame"))
        client = self.start_client("/t/html?k=framed")
        self.wait_loaded("framed")
        time.sleep(SETTLE)
        connections, requests = other.contacts_since((0, 0))
        self.assertTrue(connections, "the frame's host was never tried")
        self.assertEqual(requests, [], "a request went past the failed handshake")
        self.close_and_expect_exit_0(client)


if __name__ == "__main__":
    run_cases()
