"""Parse-and-filter speed over the WPT URL inputs, read in place.

The inputs and bases of urltestdata.json go to bench_url, which times whole
passes over them; each pass gives nanoseconds per case.
"""

import json
import os
import subprocess

TABLE = os.path.join("wpt-url", "urltestdata.json")


class Unavailable(Exception):
    """The measurement cannot be made here; the message says why."""


def _usv_utf8(text):
    # JSON may hold lone surrogates; a browser makes them U+FFFD, and so do we.
    return text.encode("utf-16", "surrogatepass").decode("utf-16", "replace").encode("utf-8")


def cases(shared_data):
    """The lines bench_url reads: hex input, a space, hex base or "-"."""
    path = os.path.join(shared_data, TABLE)
    try:
        with open(path, encoding="utf-8") as table:
            entries = json.load(table)
    except FileNotFoundError:
        raise Unavailable("%s is absent" % path) from None
    except (OSError, ValueError) as error:
        raise Unavailable("%s is unreadable: %s" % (path, error)) from None
    lines = []
    for entry in entries:
        if isinstance(entry, dict) and isinstance(entry.get("input"), str):
            base = entry.get("base")
            lines.append("%s %s\n" % (_usv_utf8(entry["input"]).hex(),
                                      _usv_utf8(base).hex() if isinstance(base, str) else "-"))
    return "".join(lines)


def timed_passes(program, shared_data, warmups, repeats):
    """({cases, parsed, admitted, left_out}, [ns per case, one a pass])."""
    done = subprocess.run([program, str(warmups), str(repeats)], input=cases(shared_data),
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("bench_url failed (%d): %s" % (done.returncode, done.stderr.strip()))
    head, *passes = done.stdout.split("\n")
    words = head.split()
    counts = {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}
    return counts, [float(p) for p in passes if p.strip()]
