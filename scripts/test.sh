#!/usr/bin/env bash
# Builds everything (Linux, Linux with sanitizers, Windows cross-build) and runs
# every test. The Linux suite runs after the other suites; the fuzz targets,
# each for a bounded time, and clang-tidy come last.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

werror=OFF
[ -n "${CI:-}" ] && werror=ON
jobs=$(nproc)

for preset in windows linux-asan linux; do
  echo "== configure and build: $preset"
  cmake --preset "$preset" -DDROMIK_WERROR=$werror >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# The Wine and engine suites drive real windows through Xvfb, openbox and
# xdotool; a case that fails is run once more, and both runs are printed.
echo "== tests: windows (under Wine)"
ctest --preset windows -j "$jobs" --repeat until-pass:2
echo "== tests: linux-asan (unit and engine tests under ASan and UBSan)"
ctest --preset linux-asan -j "$jobs" --repeat until-pass:2
echo "== tests: linux"
ctest --preset linux -j "$jobs" --repeat until-pass:2
scripts/fuzz.sh
scripts/tidy.sh
