#!/usr/bin/env bash
# Builds the fuzz preset, runs each fuzz target's checked-in corpus once
# (ctest), then fuzzes each target for a bounded time over a scratch copy of
# that corpus, with seeds from the shared URL data where it is present. Fails
# when a target crashes, leaks, hangs or breaks an invariant, and prints the
# reproducer, which it keeps under build/fuzz/artifacts/.
#
# Usage: scripts/fuzz.sh [seconds per target, default 45]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-45}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [seconds per target]" >&2; exit 2 ;;
esac

scripts/install-deps.sh

# Every fuzz target has its corpus folder, named as the target.
targets=()
for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
# Room for requests past the reader's 8 KiB head bound.
declare -A max_len=([bridge_request_fuzzer]=12288)
build=build/fuzz
artifacts=$build/artifacts
shared_data=${DROMIK_SHARED_DATA_DIR:-tests/data}
jobs=$(nproc)

werror=OFF
[ -n "${CI:-}" ] && werror=ON

echo "== configure and build: fuzz"
cmake --preset fuzz -DDROMIK_WERROR=$werror >/dev/null
cmake --build --preset fuzz -j "$jobs"

echo "== tests: fuzz (each checked-in corpus once)"
ctest --preset fuzz -j "$jobs"

# The scratch corpora grow as the fuzzers find new inputs; the tree does not.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus "$work/corpus"
python3 fuzz/shared_seeds.py "$shared_data" "$work/corpus"

# One target: its output in $work/<target>.log, its exit status in .status.
fuzz_target() {
  local target=$1
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
                 -print_final_stats=1 -artifact_prefix="$work/$target-")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  [ -n "${max_len[$target]:-}" ] && options+=(-max_len="${max_len[$target]}")
  local status=0
  "$build/fuzz/$target" "${options[@]}" "$work/corpus/$target" >"$work/$target.log" 2>&1 || status=$?
  echo "$status" >"$work/$target.status"
}

echo "== fuzz: ${seconds}s per target, $jobs at a time"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$work/$target.status")
  if [ "$status" -eq 0 ]; then
    echo "$target: ok, $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$work/$target.log"), corpus $(ls "$work/corpus/$target" | wc -l) inputs"
    continue
  fi
  failed=1
  echo "$target: FAILED (exit status $status)"
  # The report: the broken invariant or sanitizer finding, and its stack.
  grep -v -e '^#[0-9]' -e '^INFO:' -e '^stat::' -e 'NEW_FUNC' -e '^Dictionary:' "$work/$target.log" | tail -n 60
  mkdir -p "$artifacts"
  for found in "$work/$target"-*; do
    [ -e "$found" ] || continue
    kept="$artifacts/$(basename "$found")"
    cp "$found" "$kept"
    echo "reproducer $kept, bytes:"
    python3 -c 'import sys; print(repr(open(sys.argv[1], "rb").read()))' "$kept"
    echo "reproduce with: $build/fuzz/$target $kept"
  done
done
exit "$failed"
