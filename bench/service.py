"""The substitute service's root page with a load beacon, for the bench.

The page is the development service's own root page with one script added:
on the window's load event it requests /bench/loaded. The service notes the
moment each such request arrives, on the clock of the process that starts
the programs, so that a program's start-up is read from outside it, the
same way for every program.
"""

import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "devserver"))
import server as devserver  # noqa: E402

BEACON_PATH = "/bench/loaded"
BEACON_SCRIPT = """<script>
addEventListener("load", () => { fetch("%s", { cache: "no-store" }).catch(() => {}); });
</script>
""" % BEACON_PATH


class Beacons:
    """Arrival times of the beacon (time.monotonic), shared across threads."""

    def __init__(self):
        self._lock = threading.Condition()
        self._times = []

    def add(self):
        with self._lock:
            self._times.append(time.monotonic())
            self._lock.notify_all()

    def first_after(self, since, deadline):
        """The first arrival after `since`, waiting until the monotonic
        `deadline` at most; None when none came."""
        with self._lock:
            while True:
                later = [t for t in self._times if t > since]
                if later:
                    return later[0]
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(left)

    def seen_after(self, since):
        """The first arrival after `since`, without waiting; None when none."""
        return self.first_after(since, 0)


def make_handler(beacons):
    class Handler(devserver.Handler):
        def log_message(self, *_):
            pass

    def root(handler, _query):
        handler.send_page("Dromik", devserver.ROOT_BODY + BEACON_SCRIPT)

    def loaded(handler, _query):
        beacons.add()
        handler.send_text(204, "text/plain", "")

    Handler.routes = dict(devserver.Handler.routes)
    Handler.routes.update({"/": root, BEACON_PATH: loaded})
    return Handler


class BenchService:
    """The service on localhost:port over HTTPS, served from a thread."""

    def __init__(self, port, cert, key):
        self.beacons = Beacons()
        self._server = devserver.serve(make_handler(self.beacons), port, cert, key, quiet=True)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()
