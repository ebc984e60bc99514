"""What the Python Wine tests share, with the same words for the same things
as the shell tests' wine_harness.sh: a private prefix (wine_prefix.sh decides
where), the programs started in it, counted checks and the end that reports
them, bounded waits, and the windows a test looks for and the keys it presses.

Environment: DROMIK_WINE_RUN (cmake/wine-run.sh) and DROMIK_WINE_WORK (the
work folder of the template prefix, the private ones and their logs).
"""

import os
import shutil
import subprocess
import sys
import time

# Time allowed for Wine to bring up a program on a busy machine.
SLOW = 120
HERE = os.path.dirname(os.path.abspath(__file__))

failures = 0


class Failed(Exception):
    pass


def check(what, condition):
    """A check that is counted and reported one a line, the test going on
    after a failed one; `finish` ends the test failed."""
    global failures
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    failures += not condition
    return condition


def require(what, condition):
    """A check that ends the scenario when it fails, for what the rest of it
    stands on: raises Failed, saying `what` went wrong. Gives the condition
    back."""
    if not condition:
        raise Failed(what)
    return condition


skipped = 0


def skip(what):
    """Says that a case could not run here, and why; counted, so that the
    test ends as skipped rather than passed."""
    global skipped
    print("SKIP " + what, flush=True)
    skipped += 1


def finish(name, logs=None):
    """The end of a test: after a failed check it says how many failed and
    where the logs are, and exits 1; after a skip it exits with the status
    CTest reads as skipped (DROMIK_SKIP_STATUS); otherwise it says the test
    passed."""
    if failures:
        sys.exit(f"{name}: {failures} check(s) failed" + (f"; logs in {logs}" if logs else ""))
    if skipped:
        print(f"{name}: {skipped} case(s) skipped", flush=True)
        sys.exit(int(os.environ["DROMIK_SKIP_STATUS"]))
    print(f"passed {name}")


def run(name, scenario, prefix):
    """Runs the scenario in the prefix and ends the test (`finish`): a
    scenario that ended on a failed `require` counts as a failed check. The
    prefix is closed either way."""
    try:
        scenario(prefix)
    except Failed as failure:
        check(f"{name}: {failure}", False)
    finally:
        prefix.close()
    finish(name, prefix.logs)


def wait_for(probe, seconds=SLOW):
    """The probe's first true value, asked every 0.2 s for up to `seconds`;
    its last (false) value when time ran out."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(0.2)


def windows(title):
    """The visible windows whose name matches the regular expression, oldest
    first."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return found.stdout.split()


def press(window, *keys):
    """Brings the window forward and presses the keys in it."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Prefix:
    """A private copy of the template prefix, and a logs folder of its own
    that takes the programs' output and is their working folder."""

    def __init__(self, name):
        # WINEDEBUG=-all here whatever the caller had: each start says its own.
        outer = {k: v for k, v in os.environ.items() if k != "WINEDEBUG"}
        settings = subprocess.run([os.path.join(HERE, "wine_prefix.sh"), name], check=True,
                                  stdout=subprocess.PIPE, text=True, env=outer)
        wine = dict(line.split("=", 1) for line in settings.stdout.splitlines())
        self.logs = wine.pop("DROMIK_WINE_LOGS")
        self.path = wine["WINEPREFIX"]
        self.env = dict(outer, **wine)

    def wine(self, args, **kwargs):
        """A Wine program run to its end; its standard output is kept."""
        return subprocess.run(["wine", *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=SLOW, cwd=self.logs, **kwargs)

    def start(self, args, name, debug="-all", cwd=None):
        """A Wine program in the background, its output in files (never pipes:
        a detached child of it inherits them)."""
        out = open(os.path.join(self.logs, name + ".out"), "ab")
        err = open(os.path.join(self.logs, name + ".err"), "ab")
        # In the logs folder unless told: a relative path the program uses lands there.
        return subprocess.Popen(["wine", *args], env=dict(self.env, WINEDEBUG=debug), stdout=out, stderr=err,
                                cwd=cwd or self.logs)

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

    def close(self):
        """Ends the prefix's programs and removes it; the logs stay."""
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.path, ignore_errors=True)
        if os.path.exists(self.path + ".lock"):
            os.remove(self.path + ".lock")
