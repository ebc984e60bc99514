"""Runs a build of the client on the test display and watches its window."""

import os
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = 20  # seconds; start-up varies a lot on two shared cores


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=DEADLINE)


def managed_windows():
    """The windows the window manager manages: every window the client opened."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], capture_output=True, text=True).stdout
    return [w.strip() for w in out.partition("#")[2].split(",") if w.strip()]


class Client:
    """One run of a client build, in its own session and data folders."""

    def __init__(self, executable, data_home=None, env=None, args=()):
        self.scratch = tempfile.TemporaryDirectory(prefix="dromik-e2e-")
        self.data_home = data_home or os.path.join(self.scratch.name, "data")
        os.makedirs(self.data_home, exist_ok=True)
        bin_dir = os.path.join(self.scratch.name, "bin")
        os.makedirs(bin_dir)
        self.opened_log = os.path.join(self.scratch.name, "opened")
        # A browser the client must never start: it records what it was given.
        for name in ("xdg-open", "x-www-browser", "sensible-browser", "gio"):
            path = os.path.join(bin_dir, name)
            with open(path, "w") as script:
                script.write('#!/bin/sh\necho "$0 $*" >> %s\n' % self.opened_log)
            os.chmod(path, 0o755)
        environment = dict(os.environ, XDG_DATA_HOME=self.data_home,
                           PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        environment.update(env or {})
        for name, value in list(environment.items()):
            if value is None:
                del environment[name]
        self.stdout = open(os.path.join(self.scratch.name, "stdout"), "w+")
        self.stderr = open(os.path.join(self.scratch.name, "stderr"), "w+")
        self.process = subprocess.Popen([executable, *args], env=environment, stdout=self.stdout,
                                        stderr=self.stderr, stdin=subprocess.DEVNULL,
                                        start_new_session=True)
        self.window = None

    def wait_window(self):
        """The id of the client's visible window titled "Dromik", or None."""
        found = xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.process.pid),
                        "--name", "^Dromik$")
        ids = found.stdout.split()
        self.window = ids[0] if ids else None
        return self.window

    def title(self):
        return xdotool("getwindowname", self.window).stdout.rstrip("\n")

    def inner_size(self):
        out = subprocess.run(["xwininfo", "-id", self.window], capture_output=True, text=True).stdout
        values = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
        return int(values["Width"]), int(values["Height"])

    def click_centre(self):
        done = xdotool("mousemove", "--window", self.window, "700", "480", "click", "1")
        if done.returncode != 0:
            raise AssertionError("xdotool could not click the window: " + done.stderr.strip())

    def close(self):
        """Closes the window as a user would, through the window manager."""
        xdotool("windowactivate", "--sync", self.window, "key", "alt+F4")

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def output(self):
        self.stdout.seek(0)
        self.stderr.seek(0)
        return self.stdout.read(), self.stderr.read()

    def browser_calls(self):
        try:
            with open(self.opened_log) as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def leftovers(self, grace=5):
        """Processes of the client's session still running `grace` seconds
        after it ended: WebKit's helpers notice their parent's end on their own."""
        deadline = time.monotonic() + grace
        while True:
            out = subprocess.run(["ps", "-o", "pid=,args=", "-s", str(self.process.pid)],
                                 capture_output=True, text=True).stdout
            left = [line.strip() for line in out.splitlines() if line.strip()]
            if not left or time.monotonic() > deadline:
                return left
            time.sleep(0.1)

    def stop(self):
        """Ends whatever is left of this run and removes its folders."""
        if self.stderr.closed:
            return
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        time.sleep(0.1)
        reported = self._pass_on_sanitizer_report()
        self.stdout.close()
        self.stderr.close()
        self.scratch.cleanup()
        if reported:
            raise AssertionError("the client's sanitizer reported a fault (see its report above)")

    def _pass_on_sanitizer_report(self):
        """A sanitized build reports on its own standard error, which this run
        keeps in a file: a report fails the test, and is copied to its output."""
        _, err = self.output()
        if "Sanitizer" in err or "runtime error:" in err:
            sys.stderr.write("--- sanitizer report from the client ---\n" + err)
            return True
        return False
