"""pelvane_setup's fresh install under Wine, timed from outside.

Each run copies one booted template prefix, starts the installer in it and
times from the start of the process to the moment the window manager takes
on its closing message box (read from the root window's _NET_CLIENT_LIST,
which `xprop -spy` reports as it changes). The box is then dismissed as a
user would, and the prefix, with the bridge the install started, goes.
"""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

TITLE = "Pelvane — установка"
SLOW = 120  # seconds Wine may take to bring a program up on a busy machine
RECHECK_PERIOD = 0.05  # seconds between looks at a new window not yet taken
DISMISS_WAIT = 2  # seconds for the installer to end once its box is answered
WINE_ENV = {"WINEARCH": "win64", "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEDEBUG": "-all",
            "LANG": "C.UTF-8", "DBUS_SESSION_BUS_ADDRESS": "disabled:", "NO_AT_BRIDGE": "1"}
# The fixed pauses on the path of a fresh install, by their names in the
# installer's values. REPLACE_PAUSE is not among them: it follows only a
# replacement attempt that was denied, which a fresh install never meets.
FRESH_INSTALL_PAUSES = ("BROWSER_DELAY",)
VALUES_HEADER = os.path.join("installer", "include", "pelvane", "values.hpp")


class RunFailed(Exception):
    pass


def fixed_pauses(project):
    """{name: seconds} of the fresh install's fixed pauses, as the installer
    defines them (`std::chrono::milliseconds NAME{N}`)."""
    with open(os.path.join(project, VALUES_HEADER), encoding="utf-8") as header:
        text = header.read()
    pauses = {}
    for name in FRESH_INSTALL_PAUSES:
        found = re.search(r"std::chrono::milliseconds\s+%s\s*\{\s*(\d+)\s*\}" % name, text)
        if not found:
            raise RunFailed("%s: no milliseconds value named %s" % (VALUES_HEADER, name))
        pauses[name] = int(found.group(1)) / 1000
    return pauses


def _quiet(env):
    return dict(env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=SLOW)


def boot_template(template):
    """Boots the template prefix once; runs copy it."""
    if os.path.exists(os.path.join(template, ".booted")):
        return
    shutil.rmtree(template, ignore_errors=True)
    os.makedirs(template)
    env = dict(os.environ, WINEPREFIX=template, **WINE_ENV)
    subprocess.run(["wineboot", "--init"], check=True, **_quiet(env))
    # A crash must not wait on a dialog.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog",
                    "/t", "REG_DWORD", "/d", "0", "/f"], check=True, **_quiet(env))
    subprocess.run(["wineserver", "-w"], check=True, **_quiet(env))
    open(os.path.join(template, ".booted"), "w").close()


class ClientList:
    """The windows the window manager manages, followed as they change."""

    def __init__(self):
        self._lock = threading.Condition()
        self._changes = []  # (time.monotonic(), set of window ids)
        self._spy = subprocess.Popen(["xprop", "-spy", "-root", "_NET_CLIENT_LIST"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._thread = threading.Thread(target=self._follow, daemon=True)
        self._thread.start()

    def _follow(self):
        for line in self._spy.stdout:
            ids = {w.strip() for w in line.partition("#")[2].split(",") if w.strip()}
            with self._lock:
                self._changes.append((time.monotonic(), ids))
                self._lock.notify_all()

    def current(self):
        """The list as last reported, once it has been reported at all."""
        with self._lock:
            self._lock.wait_for(lambda: self._changes, SLOW)
            return set(self._changes[-1][1]) if self._changes else set()

    def first_new(self, before, since, accept, deadline):
        """(time, id) of the first window not in `before`, managed after
        `since`, that `accept(id)` takes, timed from when it was first
        managed: a window may be named only after it is mapped, so one that
        is not taken yet is asked again. None at the monotonic deadline."""
        while True:
            with self._lock:
                first_seen = {}
                for at, ids in self._changes:
                    if at > since:
                        for window in ids - before:
                            first_seen.setdefault(window, at)
            for window, at in sorted(first_seen.items(), key=lambda item: item[1]):
                if accept(window):
                    return at, window
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            with self._lock:
                self._lock.wait(min(left, RECHECK_PERIOD))

    def close(self):
        self._spy.kill()
        self._spy.wait()


def window_name(window):
    out = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, text=True).stdout
    found = re.search(r'= "(.*)"$', out.strip())
    return found.group(1) if found else None


def dismiss(box, process):
    """Presses Return on the box as a user would, again while it stays (a key
    that comes as the box is still being set up can be lost); the
    installer's exit status."""
    deadline = time.monotonic() + SLOW
    while time.monotonic() < deadline:
        if window_name(box) == TITLE:
            subprocess.run(["xdotool", "windowactivate", "--sync", box, "key", "Return"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=SLOW)
        try:
            return process.wait(timeout=DISMISS_WAIT)
        except subprocess.TimeoutExpired:
            pass
    raise RunFailed("the installer did not end within %d s of its box" % SLOW)


def run_once(setup, template, windows):
    """Seconds from the installer's start to its closing box."""
    work = tempfile.mkdtemp(prefix="dromik-bench-wine-")
    prefix = os.path.join(work, "prefix")
    subprocess.run(["cp", "-a", template, prefix], check=True)
    # Wine hands the page the installer opens to xdg-open: record it instead.
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    with open(os.path.join(bin_dir, "xdg-open"), "w") as browser:
        browser.write('#!/bin/sh\necho "$*" >> "%s"\n' % os.path.join(work, "opened"))
    os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
    env = dict(os.environ, WINEPREFIX=prefix, PATH=bin_dir + os.pathsep + os.environ["PATH"], **WINE_ENV)
    output = open(os.path.join(work, "output"), "w+")
    try:
        before = windows.current()
        started = time.monotonic()
        process = subprocess.Popen(["wine", setup], env=env, stdin=subprocess.DEVNULL,
                                   stdout=output, stderr=subprocess.STDOUT)
        box = windows.first_new(before, started, lambda w: window_name(w) == TITLE,
                                time.monotonic() + SLOW)
        if box is None:
            seen = ", ".join("%s %r" % (w, window_name(w)) for w in sorted(windows.current() - before))
            state = "still ran" if process.poll() is None else "had ended with %d" % process.returncode
            process.kill()
            raise RunFailed("no message box titled %r within %d s; the installer %s; new windows: %s"
                            % (TITLE, SLOW, state, seen or "none"))
        status = dismiss(box[1], process)
        if status != 0:
            raise RunFailed("the install failed (exit status %d)" % status)
        return box[0] - started
    except (RunFailed, subprocess.SubprocessError) as failure:
        output.seek(0)
        raise RunFailed("%s; Wine's output:\n%s" % (failure, output.read()[-4000:]))
    finally:
        output.close()
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


def timed_installs(setup, wine_dir, runs, warmup):
    """Seconds to the closing box of `runs` fresh installs, after `warmup` untimed ones."""
    template = os.path.join(wine_dir, "template")
    boot_template(template)
    windows = ClientList()
    try:
        times = [run_once(setup, template, windows) for _ in range(warmup + runs)]
    finally:
        windows.close()
    return times[warmup:]
