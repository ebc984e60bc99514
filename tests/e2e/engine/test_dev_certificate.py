"""The development certificate that the engine tests, the bench and
scripts/run.sh keep with `server.py --keep-certificate`: kept while it is
valid for another day, made anew when it is missing, broken or about to run
out."""

import os
import subprocess
import sys
import tempfile
import unittest

from engine import run_cases

SERVER = os.path.join(os.path.dirname(__file__), "..", "..", "..", "devserver", "server.py")


def keep(folder):
    return subprocess.run([sys.executable, SERVER, "--keep-certificate", folder],
                          capture_output=True, text=True, timeout=60)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def public_key(command, path):
    return subprocess.run(["openssl", *command, "-in", path], capture_output=True, text=True).stdout


def valid_for(cert, seconds):
    return subprocess.run(["openssl", "x509", "-checkend", str(seconds), "-noout", "-in", cert],
                          capture_output=True).returncode == 0


def self_signed(folder, days):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", str(days),
                    "-subj", "/CN=localhost", "-keyout", os.path.join(folder, "key.pem"),
                    "-out", os.path.join(folder, "cert.pem")], check=True, capture_output=True)


class KeepCertificateTest(unittest.TestCase):

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="dromik-certificate-")
        self.addCleanup(scratch.cleanup)
        self.folder = os.path.join(scratch.name, "certificate")
        self.cert = os.path.join(self.folder, "cert.pem")
        self.key = os.path.join(self.folder, "key.pem")

    def test_a_missing_certificate_is_made_for_localhost_with_a_private_key(self):
        self.assertEqual(keep(self.folder).returncode, 0)
        self.assertTrue(valid_for(self.cert, 29 * 86400))
        self.assertEqual(os.stat(self.key).st_mode & 0o777, 0o600)
        names = subprocess.run(["openssl", "x509", "-noout", "-ext", "subjectAltName", "-in", self.cert],
                               capture_output=True, text=True).stdout
        self.assertIn("DNS:localhost", names)
        self.assertIn("IP Address:127.0.0.1", names)

    def test_a_certificate_valid_for_another_day_is_kept_byte_for_byte(self):
        keep(self.folder)
        before = read(self.cert), read(self.key)
        self.assertEqual(keep(self.folder).returncode, 0)
        self.assertEqual((read(self.cert), read(self.key)), before)

    def test_what_cannot_serve_another_day_is_made_anew(self):
        # (what the folder holds, set up in it)
        cases = {
            "runs out within the day": lambda: self_signed(self.folder, 1),
            "key missing": lambda: (keep(self.folder), os.remove(self.key)),
            "not a certificate": lambda: (keep(self.folder), write(self.cert, "garbage\n")),
        }
        for name, arrange in cases.items():
            with self.subTest(name):
                os.makedirs(self.folder, exist_ok=True)
                for path in (self.cert, self.key):
                    if os.path.exists(path):
                        os.remove(path)
                arrange()
                before = read(self.cert) if os.path.exists(self.cert) else b""
                self.assertEqual(keep(self.folder).returncode, 0)
                self.assertNotEqual(read(self.cert), before)
                self.assertTrue(valid_for(self.cert, 29 * 86400))
                # The key is the certificate's own.
                self.assertEqual(public_key(["pkey", "-pubout"], self.key),
                                 public_key(["x509", "-pubkey", "-noout"], self.cert))


if __name__ == "__main__":
    run_cases()
