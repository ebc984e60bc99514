#!/usr/bin/env python3
"""Measures the client and the installer and prints one table.

Start-up and memory: the client and the smallest WebKitGTK program on the
same page, run in turn (A B A B ...); size of what ships; the installer's
fresh install under Wine; URL parse-and-filter speed over the WPT inputs.
A measurement whose programs or data are not given is shown as n/a, with
the reason. bench/run.sh builds everything and calls this on a display.
Exit status 1 when a measurement failed; the table is printed all the same.
"""

import argparse
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engine_runs  # noqa: E402
import installer_runs  # noqa: E402
import sizes  # noqa: E402
import stats  # noqa: E402
import url_runs  # noqa: E402
from service import BenchService  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024 * 1024
RATIO_LIMIT = 1.05      # start-up and memory: within 5 % of the minimal program
EXE_LIMIT = 1 * MIB     # each Windows program, less what the installer carries


class Table:
    def __init__(self):
        self.rows = []
        self.failed = False

    def add(self, figure, value, target=""):
        self.rows.append((figure, value, target))

    def unavailable(self, figure, reason):
        self.add(figure, "n/a: " + reason)

    def failure(self, figure, error):
        self.failed = True
        self.add(figure, "FAILED: " + str(error).splitlines()[0])
        print("bench: %s failed:\n%s" % (figure, error), file=sys.stderr)

    def print(self, legend):
        widths = [max(len(row[i]) for row in self.rows + [("figure", "value", "target")]) for i in range(3)]
        line = "  ".join("%%-%ds" % w for w in widths)
        print()
        for text in legend:
            print(text)
        print(line % ("figure", "value", "target"))
        print(line % tuple("-" * w for w in widths))
        for row in self.rows:
            print((line % row).rstrip())


def verdict(ok, text):
    return "%s: %s" % ("met" if ok else "MISSED", text)


def mib(size):
    return "%d B (%.3f MiB)" % (size, size / MIB)


def engine_section(args, table):
    figures = ("start-up to the load event", "peak PSS of the process tree")
    missing = [name for name in ("client", "webview", "cert", "key") if not getattr(args, name)]
    if missing:
        for figure in figures:
            table.unavailable(figure, "not given: " + ", ".join("--" + m for m in missing))
        return
    service = BenchService(args.port, args.cert, args.key)
    try:
        results = engine_runs.interleaved({"client": args.client, "minimal": args.webview},
                                          service.beacons, args.runs, args.warmup, args.settle)
    except Exception as error:  # noqa: BLE001 - reported in the table, traced below
        for figure in figures:
            table.failure(figure, error)
        return
    finally:
        service.close()
    for index, (figure, unit, scale) in enumerate(((figures[0], "s", 1.0),
                                                   (figures[1], "MiB", 1 / 1024))):
        client, minimal = results["client"][index], results["minimal"][index]
        ratios = stats.pairwise_ratios(client, minimal)
        table.add(figure + ", client", stats.summary(client, unit, scale, 3))
        table.add(figure + ", minimal WebKitGTK", stats.summary(minimal, unit, scale, 3))
        table.add(figure + ", client/minimal", stats.summary(ratios, "", digits=3),
                  verdict(stats.median(ratios) <= RATIO_LIMIT, "≤ %.2f" % RATIO_LIMIT))


def size_section(args, table):
    if args.linux_client:
        table.add("size: Linux client, stripped", mib(sizes.stripped_size(args.linux_client)))
    else:
        table.unavailable("size: Linux client, stripped", "not given: --linux-client")
    if args.desktop_exe:
        size = sizes.file_size(args.desktop_exe)
        table.add("size: dromik_desktop.exe", mib(size), verdict(size < EXE_LIMIT, "< 1 MiB"))
    else:
        table.unavailable("size: dromik_desktop.exe", "not given: --desktop-exe")
    if args.setup_exe and args.setup_plain_exe:
        size, plain = sizes.file_size(args.setup_exe), sizes.file_size(args.setup_plain_exe)
        table.add("size: pelvane_setup.exe", mib(size))
        table.add("size: pelvane_setup.exe carrying nothing", mib(plain),
                  verdict(plain < EXE_LIMIT, "< 1 MiB"))
        table.add("size: what pelvane_setup.exe carries", mib(size - plain))
    else:
        table.unavailable("size: pelvane_setup.exe", "not given: --setup-exe and --setup-plain-exe")


def installer_section(args, table):
    figure = "installer: fresh install to its closing box"
    if not args.setup_exe or not args.wine_dir:
        table.unavailable(figure, "not given: --setup-exe and --wine-dir")
        return
    if args.installer_runs == 0:
        table.unavailable(figure, "--installer-runs 0")
        return
    try:
        pauses = installer_runs.fixed_pauses(PROJECT)
        times = installer_runs.timed_installs(args.setup_exe, args.wine_dir, args.installer_runs,
                                              min(args.warmup, 1))
    except Exception as error:  # noqa: BLE001
        table.failure(figure, error)
        return
    paused = sum(pauses.values())
    table.add(figure, stats.summary(times, "s"))
    table.add("installer: the same less its fixed pauses", stats.summary([t - paused for t in times], "s"),
              "less " + ", ".join("%s %d ms" % (n, round(s * 1000)) for n, s in pauses.items()))


def url_section(args, table):
    figure = "URL: url::parse then the main window's filter"
    if not args.url_program:
        table.unavailable(figure, "not given: --url-program")
        return
    try:
        counts, passes = url_runs.timed_passes(args.url_program, args.shared_data, args.url_warmups,
                                               args.url_repeats)
    except url_runs.Unavailable as reason:
        table.unavailable(figure, str(reason))
        return
    except Exception as error:  # noqa: BLE001
        table.failure(figure, error)
        return
    table.add(figure, stats.summary(passes, "ns/case", digits=0),
              "%d passes over %d WPT inputs (%d parse, %d admitted)" % (
                  len(passes), counts["cases"], counts["parsed"], counts["admitted"]))


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    counts = parser.add_argument_group("counts")
    counts.add_argument("--runs", type=int, default=10, help="timed runs of each program (default 10)")
    counts.add_argument("--warmup", type=int, default=1, help="untimed rounds first (default 1)")
    counts.add_argument("--settle", type=float, default=2.0,
                        help="seconds of memory sampling after the load (default 2)")
    counts.add_argument("--installer-runs", type=int, help="timed installs (default: --runs)")
    counts.add_argument("--url-warmups", type=int, default=3, help="untimed URL passes (default 3)")
    counts.add_argument("--url-repeats", type=int, default=21, help="timed URL passes (default 21)")
    given = parser.add_argument_group("what to measure")
    given.add_argument("--client", help="the client built on the bench's service (bench_client)")
    given.add_argument("--webview", help="the minimal WebKitGTK program (bench_webview)")
    given.add_argument("--port", type=int, default=24951, help="the port both have compiled in")
    given.add_argument("--cert", help="the service's certificate, as both trust it")
    given.add_argument("--key", help="its private key")
    given.add_argument("--linux-client", help="the Linux dromik_desktop, measured stripped")
    given.add_argument("--desktop-exe", help="dromik_desktop.exe")
    given.add_argument("--setup-exe", help="pelvane_setup.exe")
    given.add_argument("--setup-plain-exe", help="pelvane_setup_plain.exe, the variant carrying nothing")
    given.add_argument("--wine-dir", help="a folder for the installer's Wine prefixes")
    given.add_argument("--url-program", help="bench_url")
    given.add_argument("--shared-data", default=os.path.join(PROJECT, "tests", "data"),
                       help="the test data, read in place (default tests/data)")
    args = parser.parse_args()
    if args.installer_runs is None:
        args.installer_runs = args.runs
    if args.runs < 1 or args.warmup < 0 or args.installer_runs < 0 or args.url_repeats < 1:
        parser.error("runs and repeats are at least 1, warm-ups and installer runs at least 0")
    return args


def main():
    args = arguments()
    table = Table()
    for section in (engine_section, size_section, installer_section, url_section):
        try:
            section(args, table)
        except Exception:  # noqa: BLE001 - one broken section must not hide the others
            table.failure(section.__name__, traceback.format_exc())
    table.print([
        "Each timed figure: median (min–max) of %d runs; start-up and memory interleave client and "
        "minimal program (A B A B ...) after %d untimed round(s); ratios are per pair." % (args.runs, args.warmup),
        "Installer: %d fresh installs after %d untimed. URL: %d passes after %d untimed." % (
            args.installer_runs, min(args.warmup, 1), args.url_repeats, args.url_warmups),
    ])
    return 1 if table.failed else 0


if __name__ == "__main__":
    sys.exit(main())
