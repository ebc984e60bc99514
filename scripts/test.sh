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

# Tests that passed only on their second run: named at the end, however the
# run ends.
retried=()
report_retries() {
  [ ${#retried[@]} -eq 0 ] && return
  echo "== passed only on a second run (look into these):"
  printf '   %s\n' "${retried[@]}"
}

# In a process group of its own, so that an early end takes it along.
tidy_log=$(mktemp)
setsid nice -n 19 scripts/tidy.sh >"$tidy_log" 2>&1 &
tidy=$!
trap 'kill -- -"$tidy" 2>/dev/null || true; rm -f "$tidy_log"; report_retries' EXIT

# suite PRESET [CTEST ARGUMENT...]: the preset's tests. The Wine and engine
# tests drive real windows through Xvfb, openbox and xdotool, where a loaded
# machine now and then loses a key or a window: one of those that fails runs
# once more, its two runs both printed, and is named at the end if it then
# passed. Any other failure, or a second one, fails the suite.
retry_labels='^(wine|engine|engine-table)$'
suite() {
  local preset=$1
  shift
  ctest --preset "$preset" -j "$jobs" "$@" && return 0
  local failed=() windowed=() retry=() name
  mapfile -t failed < <(cut -d: -f2- "build/$preset/Testing/Temporary/LastTestsFailed.log")
  mapfile -t windowed < <(ctest --preset "$preset" -N -L "$retry_labels" "$@" |
    sed -n 's/^ *Test *#[0-9]*: //p')
  for name in "${failed[@]}"; do
    if ! printf '%s\n' "${windowed[@]}" | grep -qxF -- "$name"; then
      echo "== $preset: $name failed, and it drives no window: not run again"
      return 1
    fi
    retry+=("$name")
  done
  echo "== $preset: running again: ${retry[*]}"
  local pattern
  pattern=$(printf '%s\n' "${retry[@]}" | sed 's/[][\\.^$*+?(){}|]/\\&/g' | paste -sd'|')
  ctest --preset "$preset" -j "$jobs" "$@" -R "^($pattern)\$" || return 1
  retried+=("${retry[@]/#/$preset: }")
}

# The release test builds the release programs twice; beside the other Wine
# tests it takes three times as long and starves their bounded waits, so the
# release-labelled tests run first, on their own.
phase "tests: windows, release (two release builds, then under Wine)"
suite windows -L release
phase "tests: windows (under Wine)"
suite windows -LE release
phase "tests: linux-asan (unit and engine tests under ASan and UBSan)"
suite linux-asan
phase "tests: linux"
suite linux
# The unit tests again, built with another release's version and origin:
# they hold for any release, not only for the default values.
phase "configure, build and test: linux-variant (unit tests only)"
cmake --preset linux-variant -DDROMIK_WERROR=$werror >/dev/null
cmake --build --preset linux-variant -j "$jobs"
suite linux-variant
phase "fuzz"
scripts/fuzz.sh
phase "clang-tidy (started after the builds)"
tidy_status=0
wait "$tidy" || tidy_status=$?
cat "$tidy_log"
phase "done"
exit "$tidy_status"
