#!/usr/bin/env python3
"""One scenario of the stand-in bridge under Wine, checked from outside.

    wine_bridge_test.py SCENARIO

SCENARIO: image | http | handoff | start-script | no-window (the last on a
display: run it through tests/e2e/with-display.sh). Each runs the bridge in a
private Wine prefix (tests/e2e/wine_harness.py), except image, which reads the
executable with pefile (run it with /usr/bin/python3, which has pefile).

Environment: PELVANE_BRIDGE, PELVANE_START_CMD, DROMIK_SERVICE_ORIGIN, and the
Wine harness's own.
"""

import http.client
import json
import os
import shutil
import subprocess
import sys
import time

import wine_bridge_raw
import wine_harness
from wine_harness import SLOW, check, require, wait_for, windows

PORT = 24892
# Where the bridge is installed in the prefix, as Windows names it.
APP = r"C:\Pelvane"
EXE = APP + r"\Pelvane.exe"


def ask(method="GET", path="/status", headers=(), body=None, timeout=5):
    """One request to the bridge: (status, the answer's head as lines, body).
    A refused or dropped connection gives status 0."""
    connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=timeout)
    try:
        connection.putrequest(method, path, skip_host=any(k.lower() == "host" for k, _ in headers),
                              skip_accept_encoding=True)
        for name, value in headers:
            connection.putheader(name, value)
        if body is not None:
            connection.putheader("Content-Length", str(len(body)))
        connection.endheaders(body)
        answer = connection.getresponse()
        head = [f"HTTP/1.1 {answer.status} {answer.reason}"] + [f"{k}: {v}" for k, v in answer.getheaders()]
        return answer.status, head, answer.read()
    except OSError:
        return 0, [], b""
    finally:
        connection.close()


def serving():
    return ask(timeout=1)[0] != 0


def status():
    return json.loads(ask()[2])


def lacks_prefix(head, prefix):
    return not any(line.lower().startswith(prefix.lower()) for line in head)


def exits_with(process, want):
    """Waits up to 30 s for a started copy to end with `want`."""
    try:
        got = process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        print("  still running")
        return False
    if got != want:
        print(f"  exit status {got}, want {want}")
    return got == want


class Bridge:
    """The bridge and its start script in a private prefix."""

    def __init__(self, prefix):
        self.prefix = prefix
        app = os.path.join(prefix.path, "drive_c", "Pelvane")
        os.makedirs(app)
        shutil.copy(os.environ["PELVANE_BRIDGE"], os.path.join(app, "Pelvane.exe"))
        shutil.copy(os.environ["PELVANE_START_CMD"], os.path.join(app, "PELVANE-START.cmd"))
        self.app = app

    def start(self, *args):
        """Pelvane.exe with these arguments, in the background; its output
        goes to a file, as a detached Wine program keeps it open."""
        return self.prefix.start([EXE, *args], "bridge")


def wait_until_serving():
    """The first Wine start in a prefix is slow."""
    require("timed out waiting for the bridge to serve", wait_for(serving, seconds=30))


# ---------------------------------------------------------------- scenarios

def image():
    """A windowed x64 program, no console, that imports system DLLs only and
    carries an icon group for the URL scheme's icon."""
    import pefile
    pe = pefile.PE(os.environ["PELVANE_BRIDGE"])
    system = {"kernel32.dll", "msvcrt.dll", "shell32.dll", "ws2_32.dll", "user32.dll", "advapi32.dll"}
    imports = {e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT}
    groups = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]]
    check("x86-64 machine", pe.FILE_HEADER.Machine == 0x8664)
    check("windows GUI subsystem", pe.OPTIONAL_HEADER.Subsystem == 2)
    check(f"system imports only ({sorted(imports)})", imports <= system)
    check("an icon group", bool(groups))


def answers_http(bridge):
    service = os.environ["DROMIK_SERVICE_ORIGIN"]
    running = bridge.start()
    wait_until_serving()
    answer = status()
    check("/status answers ready JSON with no last URL",
          answer["service"] == "pelvane" and answer["status"] == "ready" and answer["last_url"] is None)
    check("/status is JSON", "Content-Type: application/json" in ask()[1])

    head = ask(headers=[("Origin", service)])[1]
    check("the service origin may read /status", f"Access-Control-Allow-Origin: {service}" in head)
    head = ask(headers=[("Origin", "https://evil.example")])[1]
    check("another origin is refused", "HTTP/1.1 403 Forbidden" in head)
    check("another origin gets no CORS header", lacks_prefix(head, "Access-Control-Allow-Origin"))

    preflight = [("Access-Control-Request-Method", "GET"), ("Access-Control-Request-Private-Network", "true")]
    head = ask("OPTIONS", headers=[*preflight, ("Origin", service)])[1]
    check("private-network preflight from the service origin: 204", "HTTP/1.1 204 No Content" in head)
    check("  allows the origin", f"Access-Control-Allow-Origin: {service}" in head)
    check("  allows the private network", "Access-Control-Allow-Private-Network: true" in head)
    check("  allows GET", "Access-Control-Allow-Methods: GET, HEAD" in head)
    head = ask("OPTIONS", headers=[*preflight, ("Origin", "https://evil.example")])[1]
    check("private-network preflight from another origin: 403", "HTTP/1.1 403 Forbidden" in head)
    check("  with no private-network grant", lacks_prefix(head, "Access-Control-Allow-Private-Network"))

    check("unknown path: 404", ask(path="/index.html")[0] == 404)
    head = ask("DELETE")[1]
    check("DELETE /status: 405", "HTTP/1.1 405 Method Not Allowed" in head)
    check("  with Allow", "Allow: GET, HEAD, OPTIONS" in head)
    check("a rebound host name is refused", ask(headers=[("Host", f"rebind.evil.example:{PORT}")])[0] == 403)

    check("hostile raw clients", wine_bridge_raw.main() == 0)
    check("the bridge is still running", running.poll() is None)


def hands_off(bridge):
    service = os.environ["DROMIK_SERVICE_ORIGIN"]
    first = "dromik-bridge:connect?device=laser"
    running = bridge.start(first)
    wait_until_serving()
    check("a first copy started with a URL keeps it", status()["last_url"] == first)

    second = r'dromik-bridge:open?name="job%201"&dir=C:\jobs'
    check("a second copy with a URL hands it over and exits", exits_with(bridge.start(second), 0))
    check("  the running copy shows it", status()["last_url"] == second)
    check("  JSON-escaped", rb'"last_url":"dromik-bridge:open?name=\"job%201\"&dir=C:\\jobs"' in ask()[2])

    for bad in ("https://evil.example/", "dromik-bridge:тест", "dromik-bridge:" + "a" * 3000):
        check(f"a copy with a bad argument ({bad[:24]}) exits quietly", exits_with(bridge.start(bad), 0))
    check("a copy with two arguments exits quietly",
          exits_with(bridge.start("dromik-bridge:one", "dromik-bridge:two"), 0))
    check("  none of them reached the running copy", status()["last_url"] == second)

    check("a second copy without arguments exits quietly", exits_with(bridge.start(), 0))
    check("the first copy still serves", running.poll() is None)

    code = ask("POST", "/handoff", headers=[("Origin", service)], body=b"dromik-bridge:from-a-page")[0]
    check("a page cannot hand a URL over", code == 403)
    check("  the last URL is unchanged", status()["last_url"] == second)


def start_script(bridge):
    prefix = bridge.prefix
    # Started from another folder, the script starts the bridge from its own.
    script = prefix.start(["cmd", "/c", APP + r"\PELVANE-START.cmd"], "cmd",
                          cwd=os.path.join(prefix.path, "drive_c"))
    script.wait(timeout=SLOW)
    check("the start script starts a serving bridge", wait_for(serving, seconds=30))

    # Killed by force, the bridge frees its port and its file at once, so that
    # an update can replace it.
    prefix.wine(["taskkill", "/IM", "Pelvane.exe", "/F"])
    new = os.path.join(bridge.app, "Pelvane.exe.new")
    shutil.copy(os.environ["PELVANE_BRIDGE"], new)
    replaced = False
    for _ in range(20):
        moved = prefix.wine(["cmd", "/c", rf"move /y {EXE}.new {EXE}"])
        if moved.returncode == 0 and not os.path.exists(new):
            replaced = True
            break
        time.sleep(0.25)
    check("a killed bridge's executable can be replaced", replaced)
    check("  and its port is free", not serving())


def shows_no_window(bridge):
    def visible_windows():
        return sorted(windows(""))

    # Neither a serving copy nor one that hands over and exits shows a window.
    before = visible_windows()
    running = bridge.start()
    wait_until_serving()
    check("a handing copy exits", exits_with(bridge.start("dromik-bridge:shown?no"), 0))
    time.sleep(1)
    check("no window has appeared", visible_windows() == before)
    check("the bridge is still running", running.poll() is None)

    # Control: the probe does see a Wine program that opens a window.
    bridge.prefix.start(["notepad"], "notepad")
    appeared = False
    for _ in range(60):
        if visible_windows() != before:
            appeared = True
            break
        time.sleep(0.5)
    check("(control) the probe sees a window that Wine opens", appeared)


SCENARIOS = {
    "http": answers_http,
    "handoff": hands_off,
    "start-script": start_script,
    "no-window": shows_no_window,
}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("image", *SCENARIOS):
        sys.exit(f"usage: {sys.argv[0]} {{image|{'|'.join(SCENARIOS)}}}")
    name = sys.argv[1]
    if name == "image":
        image()
        wine_harness.finish(name)
        return
    if serving():
        sys.exit(f"port {PORT} is already served by something else")
    wine_harness.run(name, lambda prefix: SCENARIOS[name](Bridge(prefix)), wine_harness.Prefix("bridge-" + name))


if __name__ == "__main__":
    main()
