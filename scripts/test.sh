#!/usr/bin/env bash
# Builds everything (Linux, Linux with sanitizers, Windows cross-build) and runs
# every test: the release tests, the Windows tests under Wine, the sanitized
# and the plain Linux suites, the unit tests of another release's values and
# the fuzz targets, each for a bounded time.
#
# The processors are shared out by priority. The builds the tests need come
# first, in the foreground. The Wine and engine tests spend much of their time
# waiting for windows: more of them run at once than there are processors,
# and what they leave goes, at a lower priority, to the builds needed only at
# the end (linux-variant, fuzz). The static analysis is scripts/tidy.sh, which
# CI runs after this.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

werror=OFF
[ -n "${CI:-}" ] && werror=ON
jobs=$(nproc)
# Tests at once: twice the processors, at most eight.
test_jobs=$((2 * jobs))
[ "$test_jobs" -gt 8 ] && test_jobs=8
# Each phase's heading says when it began.
phase() { echo "== [$(date +%T)] $*"; }

# The plain Linux build without its unit tests: the linux-asan and
# linux-variant builds run them, the second with the plain build's flags.
for preset in windows linux-asan linux; do
  phase "configure and build: $preset"
  cmake --preset "$preset" -DDROMIK_WERROR=$werror >/dev/null
  if [ "$preset" = linux ]; then
    cmake --build --preset "$preset" -j "$jobs" --target all
  else
    cmake --build --preset "$preset" -j "$jobs"
  fi
done

# Tests that passed only on their second run: named at the end, however the
# run ends.
retried=()
report_retries() {
  [ ${#retried[@]} -eq 0 ] && return
  echo "== passed only on a second run (look into these):"
  printf '   %s\n' "${retried[@]}"
}

# Work beside the tests, each in a process group of its own so that an early
# end takes it along, its output kept for the end.
logs=$(mktemp -d)
declare -A beside_pid
# A session of its own is a scheduling group of its own where the kernel
# groups by session (autogroup): the group, not only the process, must yield,
# or it takes half the processors from the tests whatever its niceness. The
# new session sets its own group's niceness, from inside.
beside() {  # beside NAME NICENESS COMMAND...: starts COMMAND at that priority
  local name=$1 niceness=$2
  shift 2
  setsid bash -c 'niceness=$1
    shift
    if [ -w /proc/self/autogroup ]; then echo "$niceness" >/proc/self/autogroup || true; fi
    exec nice -n "$niceness" "$@"' beside "$niceness" "$@" >"$logs/$name.log" 2>&1 &
  beside_pid[$name]=$!
}
end_beside() {  # end_beside NAME: waits for it, prints its output, gives its status
  local status=0
  wait "${beside_pid[$1]}" || status=$?
  unset "beside_pid[$1]"
  cat "$logs/$1.log"
  return $status
}
trap 'for pid in "${beside_pid[@]}"; do kill -- -"$pid" 2>/dev/null || true; done; rm -rf "$logs"; report_retries' EXIT

# suite PRESET [CTEST ARGUMENT...]: the preset's tests. The Wine and engine
# tests drive real windows through Xvfb, openbox and xdotool, where a loaded
# machine now and then loses a key or a window: one of those that fails runs
# once more, its two runs both printed, and is named at the end if it then
# passed. Any other failure, or a second one, fails the suite.
retry_labels='^(wine|engine|engine-table)$'
suite() {
  local preset=$1
  shift
  ctest --preset "$preset" -j "$test_jobs" "$@" && return 0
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
  ctest --preset "$preset" -j "$test_jobs" "$@" -R "^($pattern)\$" || return 1
  retried+=("${retry[@]/#/$preset: }")
}

# The release test builds the release programs twice, on every processor;
# beside the Wine tests it would starve their bounded waits, so the
# release-labelled tests run first, on their own.
phase "tests: windows, release (two release builds, then under Wine)"
suite windows -L release

# The builds needed only at the end, beside the tests that wait for windows:
# the unit tests with another release's version and origin (they hold for
# any release, not only for the default values), and the fuzz targets.
beside side-builds 10 bash -c "
  cmake --preset linux-variant -DDROMIK_WERROR=$werror >/dev/null &&
  cmake --build --preset linux-variant -j $jobs &&
  cmake --preset fuzz -DDROMIK_WERROR=$werror >/dev/null &&
  cmake --build --preset fuzz -j $jobs"

phase "tests: windows (under Wine)"
suite windows -LE release
# The engine tests run once, in the sanitized build, and the unit tests there
# and in linux-variant; the plain build runs the rest: the long top-level
# table (too slow under the sanitizers), the bench's smoke run and the URL
# probe. (A unit-test executable not built there stands in CTest's list as
# <name>_NOT_BUILT, with no label.)
phase "tests: linux-asan (unit and engine tests under ASan and UBSan)"
suite linux-asan
phase "tests: linux (the top-level table, bench and probe)"
suite linux -LE '^(unit|engine)$' -E '_NOT_BUILT$'


phase "builds beside the tests: linux-variant, fuzz"
end_beside side-builds
phase "tests: linux-variant (unit tests only)"
suite linux-variant
phase "fuzz"
scripts/fuzz.sh
phase "done"
