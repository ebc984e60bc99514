"""Start-up and memory of a WebKitGTK program, measured from outside it.

One run starts a program in fresh data folders and its own session, notes
when the bench's page in it has fired its load event (the beacon the
service sees), and samples the proportional set size of the whole process
tree (the program and every descendant: web, network and other helper
processes) every SAMPLE_PERIOD seconds from the start until `settle`
seconds after the load. Nothing is asked of the program itself, so a client
and the yardstick are measured alike.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

SAMPLE_PERIOD = 0.05  # seconds between memory samples
LOAD_DEADLINE = 60    # seconds a load may take on a loaded machine
# The same environment for every program; with-display.sh sets these too.
QUIET_DESKTOP = {
    "DBUS_SESSION_BUS_ADDRESS": "disabled:",
    "NO_AT_BRIDGE": "1",
    "WEBKIT_DISABLE_DMABUF_RENDERER": "1",
}


class RunFailed(Exception):
    pass


def _parent_of(pid):
    with open("/proc/%s/stat" % pid, "rb") as stat:
        # The command name is in parentheses and may hold anything.
        fields = stat.read().rpartition(b")")[2].split()
    return int(fields[1])


def process_tree(root):
    """The pid `root` and all its living descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                children.setdefault(_parent_of(entry), []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass  # gone meanwhile
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, ()))
    return tree


def pss_kib(pid):
    """The proportional set size of one process in KiB; 0 once it is gone."""
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


def _end_tree(root):
    """Kills the program and every descendant, and waits until all are gone."""
    tree = process_tree(root)
    for pid in tree:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        alive = [pid for pid in tree[1:] if os.path.exists("/proc/%d" % pid)]
        if not alive:
            return
        time.sleep(0.02)


def run_once(program, beacons, settle):
    """One start of `program`: (seconds to the load event, peak tree PSS in KiB)."""
    scratch = tempfile.mkdtemp(prefix="dromik-bench-")
    env = dict(os.environ, **QUIET_DESKTOP)
    for variable, folder in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                             ("XDG_CONFIG_HOME", "config")):
        env[variable] = os.path.join(scratch, folder)
        os.mkdir(env[variable])
    output = open(os.path.join(scratch, "output"), "w+")
    peak = 0
    try:
        started = time.monotonic()
        process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        try:
            loaded = None
            tick = started
            while True:
                peak = max(peak, sum(pss_kib(pid) for pid in process_tree(process.pid)))
                now = time.monotonic()
                loaded = loaded or beacons.seen_after(started)
                if loaded is not None and now >= loaded + settle:
                    break
                if process.poll() is not None:
                    raise RunFailed("ended with status %s before %s" % (
                        process.returncode, "the settle time" if loaded else "the page loaded"))
                if loaded is None and now - started > LOAD_DEADLINE:
                    raise RunFailed("the page did not load within %d s" % LOAD_DEADLINE)
                tick += SAMPLE_PERIOD
                time.sleep(max(0.0, tick - time.monotonic()))
        finally:
            _end_tree(process.pid)
            process.wait()
        return loaded - started, peak
    except RunFailed as failure:
        output.seek(0)
        raise RunFailed("%s %s; its output:\n%s" % (os.path.basename(program), failure, output.read()[-4000:]))
    finally:
        output.close()
        shutil.rmtree(scratch, ignore_errors=True)


def interleaved(programs, beacons, runs, warmup, settle):
    """Runs the programs in turn, A B A B ..., `warmup` untimed rounds first.
    Returns {name: ([seconds to load...], [peak KiB...])} in run order."""
    results = {name: ([], []) for name in programs}
    for round_number in range(warmup + runs):
        for name, program in programs.items():
            seconds, peak = run_once(program, beacons, settle)
            if round_number >= warmup:
                results[name][0].append(seconds)
                results[name][1].append(peak)
    return results
