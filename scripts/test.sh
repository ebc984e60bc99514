#!/usr/bin/env bash
# Builds everything (Linux, Linux with sanitizers, Windows cross-build) and runs
# every test. The Linux suite runs after the other suites; the fuzz targets,
# each for a bounded time, come last. clang-tidy runs beside the tests, at the
# lowest priority: the Wine and engine tests spend much of their time waiting
# for windows, and it takes what they leave of the processors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

werror=OFF
[ -n "${CI:-}" ] && werror=ON
jobs=$(nproc)
# Each phase's heading says when it began.
phase() { echo "== [$(date +%T)] $*"; }

for preset in windows linux-asan linux; do
  phase "configure and build: $preset"
  cmake --preset "$preset" -DDROMIK_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# In a process group of its own, so that an early end takes it along.
tidy_log=$(mktemp)
setsid nice -n 19 scripts/tidy.sh >"$tidy_log" 2>&1 &
tidy=$!
trap 'kill -- -"$tidy" 2>/dev/null || true; rm -f "$tidy_log"' EXIT

# The Wine and engine suites drive real windows through Xvfb, openbox and
# xdotool; a case that fails is run once more, and both runs are printed.
# The release test builds the release programs twice; beside the other Wine
# tests it takes three times as long and starves their bounded waits, so the
# release-labelled tests run first, on their own.
phase "tests: windows, release (two release builds, then under Wine)"
ctest --preset windows -L release -j "$jobs" --repeat until-pass:2
phase "tests: windows (under Wine)"
ctest --preset windows -LE release -j "$jobs" --repeat until-pass:2
phase "tests: linux-asan (unit and engine tests under ASan and UBSan)"
ctest --preset linux-asan -j "$jobs" --repeat until-pass:2
phase "tests: linux"
ctest --preset linux -j "$jobs" --repeat until-pass:2
# The unit tests again, built with another release's version and origin:
# they hold for any release, not only for the default values.
phase "configure, build and test: linux-variant (unit tests only)"
cmake --preset linux-variant -DDROMIK_WERROR=$werror >/dev/null
cmake --build --preset linux-variant -j "$jobs"
ctest --preset linux-variant -j "$jobs"
phase "fuzz"
scripts/fuzz.sh
phase "clang-tidy (started after the builds)"
tidy_status=0
wait "$tidy" || tidy_status=$?
cat "$tidy_log"
phase "done"
exit "$tidy_status"
