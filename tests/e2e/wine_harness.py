"""What the Python Wine tests share: a private prefix set up by
cmake/wine-run.sh, the programs started in it, checks and waits.

Environment: DROMIK_WINE_RUN (cmake/wine-run.sh), DROMIK_WINE_TEMPLATE (the
template prefix the private ones are copied from, booted on first use).
"""

import os
import shutil
import subprocess
import tempfile
import time

# Time allowed for Wine to bring up a program on a busy machine.
SLOW = 120


class Failed(Exception):
    pass


def check(condition, what):
    """A check that ends the scenario."""
    if not condition:
        raise Failed(what)


class Checks:
    """Checks that are counted and reported one a line, the scenario going on
    after a failed one."""

    def __init__(self):
        self.failures = 0

    def __call__(self, what, condition):
        print(("ok   " if condition else "FAIL ") + what, flush=True)
        self.failures += not condition
        return condition


def wait_for(what, probe, seconds=SLOW):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    raise Failed(f"timed out waiting for {what}")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Prefix:
    """A private copy of the template prefix, in a work folder of its own that
    also takes the programs' output."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="dromik-wine-")
        self.path = os.path.join(self.work, "prefix")
        # WINEDEBUG=-all here whatever the caller had: each start says its own.
        outer = {k: v for k, v in os.environ.items() if k != "WINEDEBUG"}
        settings = subprocess.run(
            [os.environ["DROMIK_WINE_RUN"], "--env"], check=True, stdout=subprocess.PIPE, text=True,
            env=dict(outer, DROMIK_WINEPREFIX=self.path, DROMIK_WINE_TEMPLATE=os.environ["DROMIK_WINE_TEMPLATE"]))
        self.env = dict(outer, **dict(line.split("=", 1) for line in settings.stdout.splitlines()))

    def wine(self, args, **kwargs):
        """A Wine program run to its end; its standard output is kept."""
        return subprocess.run(["wine", *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=SLOW, cwd=self.work, **kwargs)

    def start(self, args, name, debug="-all", cwd=None):
        """A Wine program in the background, its output in files (never pipes:
        a detached child of it inherits them)."""
        out = open(os.path.join(self.work, name + ".out"), "ab")
        err = open(os.path.join(self.work, name + ".err"), "ab")
        # In the work folder unless told: a relative path the program uses lands there.
        return subprocess.Popen(["wine", *args], env=dict(self.env, WINEDEBUG=debug), stdout=out, stderr=err,
                                cwd=cwd or self.work)

    def processes(self, fragment, unless=None):
        """This prefix's processes whose command line holds the fragment (and
        not `unless`)."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                mine = ("WINEPREFIX=" + self.path).encode() in read(f"/proc/{pid}/environ").split(b"\0")
                command = read(f"/proc/{pid}/cmdline")
                if mine and fragment.encode() in command and not (unless and unless.encode() in command):
                    found.append(pid)
            except OSError:
                pass
        return found

    def close(self, keep_logs=False):
        """Ends the prefix's programs and removes it; the programs' output
        too, unless asked to keep it."""
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.path if keep_logs else self.work, ignore_errors=True)
