#!/usr/bin/env python3
"""One scenario of pelvane_setup end to end under Wine.

    wine_installer_test.py SCENARIO
    wine_installer_test.py --list     the scenarios, one a line (for CMake),
                                      "russian" after those that run as the
                                      package's users do

Runs on a private display (tests/e2e/with-display.sh) in its own copy of a
booted Wine prefix, and checks from outside the prefix what the run leaves:
files, registry (read back with `reg export`, exact UTF-16), processes, the
bridge's /status, the address handed to the browser and the message box.

Environment: PELVANE_SETUP, PELVANE_SETUP_PLAIN (the same program carrying
nothing), DROMIK_TEST_HELPER (tests/e2e/wine_installer_helper.exe),
PELVANE_BRIDGE, PELVANE_START_CMD, DROMIK_SERVICE_ORIGIN, the Wine harness's
own (tests/e2e/wine_harness.py) and cmake/wine-run.sh's user (DROMIK_WINE_USER,
which names the profile folder).
"""

import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import time
import urllib.request

import wine_harness
from wine_harness import SLOW, press, read, require, wait_for, windows

TITLE = "Pelvane — установка"
CLOSING = ("Pelvane установлен, запущен и добавлен в автозапуск.\n\n"
           "Brenvik уже открыт в браузере. Нажмите там «Проверить подключение».\n\n"
           "Установка не запускает станок и не включает лазер.")
HEADING = "Не удалось установить Pelvane:\n\n"
ICON_ERROR, ICON_INFORMATION = 16, 64
# The shared icons a message box loads for its icon flag (IDI_HAND, IDI_ASTERISK).
ICON_RESOURCES = {"#7f01": ICON_ERROR, "#7f04": ICON_INFORMATION}
STATUS_URL = "http://127.0.0.1:24892/status"
# How many times a box that stays open is pressed, and how long each press
# has to close it (seconds).
PRESSES = 3
BOX_CLOSES = 10
# The profile folder is named as cmake/wine-run.sh names the prefix's user.
PROFILE = "C:\\users\\" + (os.environ.get("DROMIK_WINE_USER") or os.environ.get("USER")
                          or pwd.getpwuid(os.getuid()).pw_name)
DEFAULT_LOCAL = PROFILE + r"\AppData\Local"
TEMP = PROFILE + r"\Temp"
# Wine run by root ignores read-only files: scenarios where they matter run
# as this ordinary user, the one the package test makes for the same reason.
ORDINARY_USER = "dromik-package-test"
# The system's Python, which that user can run (the build's may lie in root's home).
SYSTEM_PYTHON = "/usr/bin/python3"
RUN_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run"
SCHEME_KEY = r"HKEY_CURRENT_USER\Software\Classes\dromik-bridge"
def bridge_status():
    try:
        with urllib.request.urlopen(STATUS_URL, timeout=2) as answer:
            return json.loads(answer.read())
    except OSError:
        return None


def parse_reg_export(path):
    """{key: {value name ('' for the default): data}} from a UTF-16 .reg file."""
    keys, key = {}, None
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            key = keys.setdefault(line[1:-1], {})
            continue
        m = re.fullmatch(r'(@|"((?:[^"\\]|\\.)*)")="((?:[^"\\]|\\.)*)"', line)
        if m and key is not None:
            unescape = lambda s: re.sub(r"\\(.)", r"\1", s)
            key["" if m.group(1) == "@" else unescape(m.group(2))] = unescape(m.group(3))
    return keys


class Prefix(wine_harness.Prefix):
    """A private copy of the template prefix, with a browser that only records."""

    def __init__(self, name, browser=True):
        super().__init__(name)
        self.opened = os.path.join(self.logs, "opened.txt")
        bin_dir = os.path.join(self.logs, "bin")
        os.mkdir(bin_dir)
        with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.opened}"\n')
        os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
        self.env["PATH"] = bin_dir + ":" + self.env["PATH"]
        self.runs = 0
        if not browser:
            # No program is registered for web addresses at all.
            for scheme in ("http", "https"):
                self.wine(["reg", "delete", rf"HKLM\Software\Classes\{scheme}", "/f"])

    def unix(self, windows_path):
        require(f"not on drive C: {windows_path}", windows_path[:3].upper() == "C:\\")
        return os.path.join(self.path, "drive_c", *windows_path[3:].rstrip("\\").split("\\"))

    def start(self, args, name):
        """The installer's trace: its box, its icon, its renames, with times."""
        return super().start(args, name, debug="-all,+timestamp,+msgbox,+resource,+file")

    def processes(self, fragment):
        # The helper's command line names the file it holds; it is no bridge.
        return super().processes(fragment, unless="wine_installer_helper")

    def console_code_page(self):
        """What Wine's console programs write into a pipe: the OEM code page
        (866 in the Russian locale), which only an ASCII path survives as UTF-8."""
        query = self.wine(["reg", "query", r"HKLM\System\CurrentControlSet\Control\Nls\CodePage", "/v", "OEMCP"])
        found = re.search(r"OEMCP\s+REG_SZ\s+(\d+)", query.stdout.decode("ascii", "replace"))
        return "cp" + require(f"no OEM code page: {query.stdout!r}", found).group(1)

    def attributes(self, windows_path):
        """The file's attribute letters as Windows reports them (A, R, H...)."""
        listed = self.wine(["attrib", windows_path]).stdout.decode(self.console_code_page(), "replace")
        require(f"attrib does not list {windows_path}: {listed!r}", windows_path.lower() in listed.lower())
        return set("".join(listed[:listed.lower().index(windows_path.lower())].split()))

    def registry(self, key):
        target = os.path.join(self.logs, "export.reg")
        if self.wine(["reg", "export", key, "Z:" + target.replace("/", "\\"), "/y"]).returncode != 0:
            return None
        return parse_reg_export(target)

    def install(self, program, local=None, after_start=None):
        """Runs the installer (with LOCALAPPDATA as given: None keeps Wine's,
        "" empties it, False unsets it), reads and dismisses its one box."""
        self.runs += 1
        name = f"setup{self.runs}"
        args = [program]
        if local is not None:
            how = "unset" if local is False else "empty" if local == "" else "set=" + local
            args = [os.environ["DROMIK_TEST_HELPER"], "env", how, program]
        started = time.monotonic()
        process = self.start(args, name)
        if after_start:
            after_start(self, name)
        box = self.wine([os.environ["DROMIK_TEST_HELPER"], "box", TITLE, str(SLOW * 1000)])
        require("no message box appeared", box.returncode == 0)
        window = require("timed out waiting for the box's window",
                         wait_for(lambda: windows("^" + re.escape(TITLE) + "$")))[0]
        # Under load the window manager has failed to bring the box forward
        # (xdotool: "XGetWindowProperty[_NET_ACTIVE_WINDOW] failed"), and the
        # key went elsewhere: while the box stays open, it is pressed again.
        for _ in range(PRESSES):
            press(window, "Return")
            if wait_for(lambda: process.poll() is not None or window not in windows(
                    "^" + re.escape(TITLE) + "$"), BOX_CLOSES):
                break
        status = process.wait(timeout=SLOW)
        return Run(self, name, status, box.stdout.decode("utf-8"), time.monotonic() - started)



class Run:
    """What one installer run showed and did, read from its box and its trace."""

    def __init__(self, prefix, name, status, text, seconds):
        self.status, self.text, self.seconds = status, text, seconds
        with open(os.path.join(prefix.logs, name + ".err"), encoding="utf-8", errors="replace") as f:
            trace = f.read().splitlines()
        box_line = next((i for i, l in enumerate(trace) if "MSGBOX_OnInit" in l), None)
        require("the box was not traced", box_line is not None)
        thread = re.search(r"([0-9a-f]{4}):trace:msgbox", trace[box_line]).group(1)
        icons = [ICON_RESOURCES.get(m.group(1)) for l in trace[box_line:]
                 if (m := re.search(thread + r":trace:resource:LoadImageW \(0+,(#7f0\d),1,", l))]
        self.icon = icons[0] if icons else None
        self.renames = [float(m.group(1)) for l in trace
                        if (m := re.match(r"\s*(\d+\.\d+):\w+:trace:file:MoveFileWithProgressW.*Pelvane\.exe\.new", l))]

    def expect_success(self):
        require(f"exit status {self.status}, the box said {self.text!r}", self.status == 0)
        require(f"closing text: {self.text!r}", self.text == CLOSING)
        require(f"icon {self.icon}", self.icon == ICON_INFORMATION)

    def expect_failure(self, own_text):
        require("exit status 0 after a failure", self.status != 0)
        require(f"failure text: {self.text!r}", self.text == HEADING + own_text)
        require(f"icon {self.icon}", self.icon == ICON_ERROR)

    def expect_system_failure(self, operation, path, code):
        """A system failure: the operation, the path that failed in «», the
        system's own words, whatever the prefix's language, and its code."""
        require("exit status 0 after a failure", self.status != 0)
        pattern = re.escape(f"{HEADING}{operation} «{path}»: ") + r"\S.* " + re.escape(f"(код {code})")
        require(f"failure text: {self.text!r}", re.fullmatch(pattern, self.text, re.S))
        require(f"icon {self.icon}", self.icon == ICON_ERROR)


def quoted(path):
    return '"' + path + '"'


def expect_registered(prefix, target):
    run = prefix.registry(RUN_KEY)
    require(f"Run value: {run}", run is not None and run[RUN_KEY].get("Dromik Pelvane") == quoted(target))
    scheme = prefix.registry(SCHEME_KEY)
    require("no scheme key", scheme is not None)
    expected = {
        SCHEME_KEY: {"": "URL:Dromik Bridge Protocol", "URL Protocol": ""},
        SCHEME_KEY + r"\DefaultIcon": {"": quoted(target) + ",0"},
        SCHEME_KEY + r"\shell": {},
        SCHEME_KEY + r"\shell\open": {},
        SCHEME_KEY + r"\shell\open\command": {"": quoted(target) + ' "%1"'},
    }
    require(f"scheme key: {scheme}", scheme == expected)


def expect_unregistered(prefix):
    run = prefix.registry(RUN_KEY) or {}
    require("a Run value was written", "Dromik Pelvane" not in run.get(RUN_KEY, {}))
    require("the scheme key was written", prefix.registry(SCHEME_KEY) is None)


def expect_installed(prefix, local, sources):
    folder = local.rstrip("\\") + r"\Dromik\Pelvane"
    for name, source in sources.items():
        installed = prefix.unix(folder + "\\" + name)
        require(f"{name} differs from the carried file", read(installed) == read(source))
        require(f"{name}: modification time", int(os.stat(installed).st_mtime) == int(os.stat(source).st_mtime))
    require("temporary copy left behind", not os.path.exists(prefix.unix(folder + r"\Pelvane.exe.new")))
    return folder + r"\Pelvane.exe"


def expect_browser(prefix, opened):
    urls = open(prefix.opened).read().split() if os.path.exists(prefix.opened) else []
    want = [os.environ["DROMIK_SERVICE_ORIGIN"] + "/dashboard/laser?bridge=installed"] if opened else []
    require(f"browser asked for {urls}", urls == want)


def package(prefix, drop=(), folder_instead=()):
    """A package folder beside a copy of the plain installer, its files dated
    in the past so that a copy that loses the date shows."""
    windows = r"C:\package"
    path = prefix.unix(windows)
    os.makedirs(path)
    sources = {"Pelvane.exe": os.environ["PELVANE_BRIDGE"], "PELVANE-START.cmd": os.environ["PELVANE_START_CMD"]}
    for name, source in sources.items():
        if name in folder_instead:
            os.mkdir(os.path.join(path, name))
        elif name not in drop:
            shutil.copyfile(source, os.path.join(path, name))
            os.utime(os.path.join(path, name), (1_600_000_000, 1_600_000_000))
    shutil.copy(os.environ["PELVANE_SETUP_PLAIN"], os.path.join(path, "pelvane_setup.exe"))
    return windows + r"\pelvane_setup.exe", {n: os.path.join(path, n) for n in sources}


def nothing_changed(prefix):
    require("the install folder was created", not os.path.exists(prefix.unix(DEFAULT_LOCAL + r"\Dromik")))
    expect_unregistered(prefix)
    expect_browser(prefix, False)
    require("a bridge runs", not prefix.processes("Pelvane.exe"))


def carried_sources():
    return {"Pelvane.exe": os.environ["PELVANE_BRIDGE"], "PELVANE-START.cmd": os.environ["PELVANE_START_CMD"]}


# ---------------------------------------------------------------- scenarios

def fresh_install(prefix):
    run = prefix.install(os.environ["PELVANE_SETUP"])
    run.expect_success()
    # The carried files keep the dates they had in the build.
    target = expect_installed(prefix, DEFAULT_LOCAL, carried_sources())
    expect_registered(prefix, target)
    require("timed out waiting for the bridge's /status", wait_for(bridge_status))
    expect_browser(prefix, True)
    temp = prefix.unix(TEMP)
    require("unpacked files left in Temp", not [n for n in os.listdir(temp) if n.startswith("pelvane-setup-")])


def fresh_install_from_folder(prefix):
    setup, sources = package(prefix)
    prefix.install(setup).expect_success()
    target = expect_installed(prefix, DEFAULT_LOCAL, sources)
    expect_registered(prefix, target)
    require("timed out waiting for the bridge's /status", wait_for(bridge_status))


def user_folder(local):
    def scenario(prefix):
        setup, sources = package(prefix)
        prefix.install(setup, local=local).expect_success()
        target = expect_installed(prefix, local, sources)
        expect_registered(prefix, local.rstrip("\\") + r"\Dromik\Pelvane\Pelvane.exe")
        require("target path", target == local.rstrip("\\") + r"\Dromik\Pelvane\Pelvane.exe")
        require("timed out waiting for the bridge's /status", wait_for(bridge_status))
    return scenario


def second_run(prefix):
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    require("timed out waiting for the first bridge", wait_for(bridge_status))
    # Mark the running bridge: only that process remembers this address.
    target = DEFAULT_LOCAL + r"\Dromik\Pelvane\Pelvane.exe"
    prefix.wine([target, "dromik-bridge:first-run"])
    require("timed out waiting for the mark",
            wait_for(lambda: (bridge_status() or {}).get("last_url") == "dromik-bridge:first-run"))
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    expect_registered(prefix, target)
    status = require("timed out waiting for the second bridge", wait_for(bridge_status))
    require("the first bridge still serves", status.get("last_url") is None)


def other_folder(prefix):
    other = prefix.unix(r"C:\Tools\Pelvane.exe")
    os.makedirs(os.path.dirname(other))
    shutil.copy(os.environ["PELVANE_BRIDGE"], other)
    prefix.start([r"C:\Tools\Pelvane.exe"], "other")
    require("timed out waiting for the other bridge", wait_for(bridge_status))
    require("the other bridge is not seen running", prefix.processes(r"C:\Tools\Pelvane.exe"))
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    require("the other bridge still runs", not prefix.processes(r"C:\Tools\Pelvane.exe"))
    require("timed out waiting for the installed bridge", wait_for(bridge_status))


def hold_target(seconds_after_first_attempt):
    """An earlier install whose target another process holds open without
    sharing, released a given time after the installer's first attempt."""
    def scenario(prefix):
        folder = prefix.unix(DEFAULT_LOCAL + r"\Dromik\Pelvane")
        os.makedirs(folder)
        with open(os.path.join(folder, "Pelvane.exe"), "wb") as f:
            f.write(b"MZ old bridge")
        target = DEFAULT_LOCAL + r"\Dromik\Pelvane\Pelvane.exe"
        holder = prefix.start([os.environ["DROMIK_TEST_HELPER"], "hold", target, str(SLOW * 1000)], "holder")
        require("timed out waiting for the holder",
                wait_for(lambda: b"held" in read(os.path.join(prefix.logs, "holder.out"))))

        def release_later(prefix_, name):
            trace = os.path.join(prefix_.logs, name + ".err")
            require("timed out waiting for the first attempt",
                    wait_for(lambda: b"MoveFileWithProgressW" in read(trace)))
            if seconds_after_first_attempt is not None:
                time.sleep(seconds_after_first_attempt)
                holder.send_signal(signal.SIGKILL)

        run = prefix.install(os.environ["PELVANE_SETUP"], after_start=release_later)
        if seconds_after_first_attempt is not None:
            run.expect_success()
            require(f"{len(run.renames)} attempts: the lock was never met", len(run.renames) >= 2)
            require("not replaced", read(os.path.join(folder, "Pelvane.exe")) == read(os.environ["PELVANE_BRIDGE"]))
            require("timed out waiting for the bridge", wait_for(bridge_status))
            return
        run.expect_failure("Не удалось остановить старый Pelvane для обновления.")
        require(f"{len(run.renames)} attempts", len(run.renames) == 20)
        span = run.renames[-1] - run.renames[0]
        require(f"attempts spread over {span:.2f} s", 4.5 <= span <= 8)
        require("the held target changed", read(os.path.join(folder, "Pelvane.exe")) == b"MZ old bridge")
        require("the script was copied", not os.path.exists(os.path.join(folder, "PELVANE-START.cmd")))
        expect_unregistered(prefix)
        expect_browser(prefix, False)
        require("a bridge runs", not prefix.processes("Pelvane.exe"))
    return scenario


def local_app_data(value):
    def scenario(prefix):
        prefix.install(os.environ["PELVANE_SETUP"], local=value).expect_failure(
            "Windows не предоставила путь LOCALAPPDATA.")
        nothing_changed(prefix)
    return scenario


def damaged_package(text, **damage):
    def scenario(prefix):
        setup, _ = package(prefix, **damage)
        prefix.install(setup).expect_failure(text)
        nothing_changed(prefix)
    return scenario


INSTALL_FOLDER = DEFAULT_LOCAL + r"\Dromik\Pelvane"
TARGET = INSTALL_FOLDER + r"\Pelvane.exe"
LEFTOVER = TARGET + ".new"
SCRIPT = INSTALL_FOLDER + r"\PELVANE-START.cmd"


def earlier_install(prefix):
    """An earlier install's target, not running."""
    os.makedirs(prefix.unix(INSTALL_FOLDER))
    with open(prefix.unix(TARGET), "wb") as f:
        f.write(b"MZ old bridge")


def leftover_file(*flags):
    """A failed run's temporary copy, with attributes (+h, +r) that make a copy
    over it refuse on Windows (Wine's copy does not): the first attempt of
    this run still overwrites it."""
    def scenario(prefix):
        earlier_install(prefix)
        with open(prefix.unix(LEFTOVER), "wb") as f:
            f.write(b"MZ half a bri")
        for flag in flags:
            prefix.wine(["attrib", flag, LEFTOVER])
        require("the fixture's attributes did not hold", {f[1].upper() for f in flags} <= prefix.attributes(LEFTOVER))
        run = prefix.install(os.environ["PELVANE_SETUP"])
        run.expect_success()
        require(f"{len(run.renames)} attempts", len(run.renames) == 1)
        expect_installed(prefix, DEFAULT_LOCAL, carried_sources())
        require("timed out waiting for the bridge", wait_for(bridge_status))
    return scenario


def leftover_folder(prefix):
    """A folder where the temporary copy goes is no lock that waiting frees:
    it fails at once, naming that folder, and leaves the earlier install."""
    earlier_install(prefix)
    os.makedirs(prefix.unix(LEFTOVER))
    run = prefix.install(os.environ["PELVANE_SETUP"])
    run.expect_system_failure("Подготовка временной копии", LEFTOVER, 183)
    require(f"{len(run.renames)} attempts", not run.renames)
    require("the earlier target changed", read(prefix.unix(TARGET)) == b"MZ old bridge")
    require("the folder went", os.path.isdir(prefix.unix(LEFTOVER)))
    expect_unregistered(prefix)
    expect_browser(prefix, False)


def target_folder(prefix):
    """A folder where the bridge goes denies every rename as a held file does,
    but no waiting frees it: the run fails at once naming it, makes no
    temporary copy, and leaves the folder."""
    os.makedirs(prefix.unix(TARGET))
    run = prefix.install(os.environ["PELVANE_SETUP"])
    run.expect_system_failure("Замена", TARGET, 183)
    require(f"{len(run.renames)} attempts", not run.renames)
    require("a temporary copy was left", not os.path.exists(prefix.unix(LEFTOVER)))
    require("the folder went", os.path.isdir(prefix.unix(TARGET)))
    require("the script was copied", not os.path.exists(prefix.unix(SCRIPT)))
    expect_unregistered(prefix)
    expect_browser(prefix, False)
    require("a bridge runs", not prefix.processes("Pelvane.exe"))


def read_only_script(prefix):
    """An installed start script made read-only is overwritten by the next
    run, after that run has stopped the bridge, and ends writable. Only an
    ordinary user's Wine refuses to write a read-only file."""
    require("runs as root, whose Wine writes read-only files", os.getuid() != 0)
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    require("timed out waiting for the first bridge", wait_for(bridge_status))
    prefix.wine(["attrib", "+r", SCRIPT])
    require("the installed script is not read-only", "R" in prefix.attributes(SCRIPT))
    require("the read-only script can be written", not os.access(prefix.unix(SCRIPT), os.W_OK))
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    expect_installed(prefix, DEFAULT_LOCAL, carried_sources())
    require("the installed script is read-only", "R" not in prefix.attributes(SCRIPT))
    require("timed out waiting for the second bridge", wait_for(bridge_status))


def read_only_package(prefix):
    """Carried files that are read-only (read-only media, an unpacked archive)
    install as writable files with their dates, and a second run from the same
    package replaces them."""
    setup, sources = package(prefix)
    for source in sources.values():
        os.chmod(source, 0o444)
    for name in sources:
        require(f"the carried {name} is not read-only", "R" in prefix.attributes(r"C:\package" + "\\" + name))
    prefix.install(setup).expect_success()
    for name in sources:
        require(f"the installed {name} is read-only", "R" not in prefix.attributes(INSTALL_FOLDER + "\\" + name))
    expect_installed(prefix, DEFAULT_LOCAL, sources)
    require("timed out waiting for the bridge", wait_for(bridge_status))
    prefix.install(setup).expect_success()
    expect_installed(prefix, DEFAULT_LOCAL, sources)
    require("timed out waiting for the second bridge", wait_for(bridge_status))


def relative_local_app_data(prefix):
    """A relative LOCALAPPDATA is no folder of the user's: nothing is installed
    beside the installer's working folder, nothing registered."""
    prefix.install(os.environ["PELVANE_SETUP"], local=r"relative\place").expect_failure(
        "Windows не предоставила путь LOCALAPPDATA.")
    require("installed under the working folder", not os.path.exists(os.path.join(prefix.logs, "relative")))
    nothing_changed(prefix)


def vendor_folder_is_a_file(prefix):
    """The failure names the path in the way, not the install folder below it."""
    in_the_way = DEFAULT_LOCAL + r"\Dromik"
    with open(prefix.unix(in_the_way), "wb") as f:
        f.write(b"not a folder")
    prefix.install(os.environ["PELVANE_SETUP"]).expect_system_failure("Создание папки", in_the_way, 183)
    require("the file in the way changed", read(prefix.unix(in_the_way)) == b"not a folder")
    expect_unregistered(prefix)
    expect_browser(prefix, False)


def no_temp_folder(prefix):
    """With no temporary folder to unpack into, the failure names the folder
    it tried to make there, not a variable's name."""
    shutil.rmtree(prefix.unix(TEMP))
    run = prefix.install(os.environ["PELVANE_SETUP"])
    pattern = re.escape(HEADING + "Распаковка «" + TEMP + r"\pelvane-setup-") + r"[0-9a-f]{32}»: \S.* \(код 3\)"
    require(f"failure text: {run.text!r}", run.status != 0 and re.fullmatch(pattern, run.text, re.S))
    nothing_changed(prefix)


def no_browser(prefix):
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    expect_browser(prefix, False)
    require("timed out waiting for the bridge", wait_for(bridge_status))


def url_launch(prefix):
    prefix.install(os.environ["PELVANE_SETUP"]).expect_success()
    require("timed out waiting for the bridge", wait_for(bridge_status))
    prefix.wine(["taskkill", "/IM", "Pelvane.exe", "/F"])
    require("timed out waiting for the bridge to stop", wait_for(lambda: bridge_status() is None))
    # Wine 8 does not merge HKCU\Software\Classes into HKCR: copy the key.
    prefix.wine(["reg", "copy", SCHEME_KEY, r"HKLM\Software\Classes\dromik-bridge", "/s", "/f"])
    url = "dromik-bridge://connect?machine=1"
    require("the shell did not open it", prefix.wine([os.environ["DROMIK_TEST_HELPER"], "open", url]).returncode == 0)
    status = require("timed out waiting for the started bridge",
                     wait_for(lambda: (s := bridge_status()) and s.get("last_url") == url and s))
    require(f"last URL {status}", status["last_url"] == url)


# How a scenario runs beyond its prefix's options: in the Russian locale with
# a Cyrillic profile folder, as the package's users do (CMake gives it their
# settings), and as an ordinary user.
RUSSIAN, AS_ORDINARY_USER = 1, 2

EXE_MISSING = "Установочный пакет повреждён: Pelvane.exe отсутствует."
CMD_MISSING = "Установочный пакет повреждён: PELVANE-START.cmd отсутствует."

SCENARIOS = {
    "fresh": (fresh_install, {}),
    "fresh_from_folder": (fresh_install_from_folder, {}),
    "second_run": (second_run, {}),
    "other_folder": (other_folder, {}),
    "locked_briefly": (hold_target(1.0), {}),
    "fails_locked_throughout": (hold_target(None), {}),
    "fails_localappdata_unset": (local_app_data(False), {}),
    "fails_localappdata_empty": (local_app_data(""), {}),
    "user_folder_cyrillic": (user_folder(r"C:\users\Мария Иванова\AppData\Local"), {}),
    "user_folder_trailing_backslash": (user_folder(DEFAULT_LOCAL + "\\"), {}),
    "fails_missing_executable": (damaged_package(EXE_MISSING, drop=("Pelvane.exe",)), {}),
    "fails_missing_both": (damaged_package(EXE_MISSING, drop=("Pelvane.exe", "PELVANE-START.cmd")), {}),
    "fails_missing_script": (damaged_package(CMD_MISSING, drop=("PELVANE-START.cmd",)), {}),
    "fails_executable_is_folder": (damaged_package(EXE_MISSING, folder_instead=("Pelvane.exe",)), {}),
    "leftover_read_only_hidden": (leftover_file("+h", "+r"), {}),
    "fails_leftover_folder": (leftover_folder, {}),
    "fails_target_is_folder": (target_folder, {}, RUSSIAN),
    "read_only_script": (read_only_script, {}, RUSSIAN | AS_ORDINARY_USER),
    "read_only_package": (read_only_package, {}),
    "fails_localappdata_relative": (relative_local_app_data, {}),
    "fails_vendor_folder_is_file": (vendor_folder_is_a_file, {}),
    "fails_no_temp_folder": (no_temp_folder, {}),
    "no_browser": (no_browser, {"browser": False}),
    "url_launch": (url_launch, {}),
}


def as_ordinary_user(name):
    """Runs this scenario again as ORDINARY_USER, made here when missing, with
    the same settings and a work folder of that user's in the work folder,
    its temporary folder too (Wine's server puts its socket there), and ends
    with its exit status."""
    if subprocess.run(["id", ORDINARY_USER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        made = subprocess.run(["useradd", "--system", "--create-home", "--home-dir", f"/var/tmp/{ORDINARY_USER}",
                               "--shell", "/bin/bash", ORDINARY_USER])
        # Another test may have made the user at the same moment.
        if made.returncode and subprocess.run(["id", ORDINARY_USER], stdout=subprocess.DEVNULL).returncode:
            sys.exit(f"cannot make the user {ORDINARY_USER}")
    work = os.path.join(os.environ["DROMIK_WINE_WORK"], ORDINARY_USER)
    os.makedirs(work, exist_ok=True)
    shutil.chown(work, ORDINARY_USER)
    settings = [f"{k}={v}" for k, v in os.environ.items() if k.startswith(("DROMIK_", "PELVANE_"))]
    ran = subprocess.run(["runuser", "-u", ORDINARY_USER, "--", "env", "DISPLAY=" + os.environ["DISPLAY"],
                          f"HOME=/var/tmp/{ORDINARY_USER}", *settings, "DROMIK_WINE_WORK=" + work, "TMPDIR=" + work,
                          SYSTEM_PYTHON, os.path.abspath(__file__), name])
    sys.exit(ran.returncode)


def main():
    if sys.argv[1:] == ["--list"]:
        for name, (_, _, *how) in SCENARIOS.items():
            print(name + (" russian" if how and how[0] & RUSSIAN else ""))
        return
    if len(sys.argv) != 2 or sys.argv[1] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} {{--list|{'|'.join(SCENARIOS)}}}")
    scenario, options, *how = SCENARIOS[sys.argv[1]]
    if how and how[0] & AS_ORDINARY_USER and os.getuid() == 0:
        as_ordinary_user(sys.argv[1])
    # Scenarios that start a bridge run one at a time (CTest's port lock) and
    # need the port free; failing ones start none and run side by side.
    if not sys.argv[1].startswith("fails_") and bridge_status() is not None:
        sys.exit("something already answers on the bridge's port; cannot test")
    wine_harness.run(sys.argv[1], scenario, Prefix("installer-" + sys.argv[1], **options))


if __name__ == "__main__":
    main()
