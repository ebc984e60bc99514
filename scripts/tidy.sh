#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over the project's own code as
# each build compiles it: the Linux build (build/tidy-linux, the fuzz targets
# included: it links them with their replay entry point) and the Windows
# cross-build (build/tidy-windows: WebView2, the installer, the bridge, the
# Wine helpers).
# Configures those builds and makes only their generated headers; compiles
# nothing. Prints the findings and fails when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# Two at a time by default, beside the tests; DROMIK_TIDY_JOBS sets another count.
jobs=${DROMIK_TIDY_JOBS:-2}

scripts/install-deps.sh

# Configures a preset into a build directory of its own, then makes the
# headers that the build generates, each by the last step of its rule: through
# ninja they would wait for the libraries of their targets.
configure() {
  local preset=$1 dir=$2 output
  cmake --preset "$preset" -B "$dir" -DDROMIK_WERROR=OFF >/dev/null
  for output in $(ninja -C "$dir" -t targets all |
    sed -n 's/^\([^/][^:]*\.\(inc\|h\|hpp\)\): CUSTOM_COMMAND$/\1/p'); do
    sh -c "$(ninja -C "$dir" -t commands -s "$output")"
  done
}

# The translation units to analyse in a build, into <dir>/tidy/compile_commands.json:
# each project source once (the builds compile a few sources more than once,
# differing only in compiled-in values). A source that the Linux build also
# compiles is analysed there, unless it has code of its own for Windows.
select_units() {
  python3 - "$root" "$@" <<'EOF'
import json, os, re, sys

root, dir, *rest = sys.argv[1:]
only = rest[0] if rest else None
own = re.compile(re.escape(root) + r"/(url|src|shell|installer|bridge|tools|tests|fuzz|bench|package)/.+\.(cpp|cc)$")

def units(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    chosen = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if own.match(path):
            chosen.setdefault(path, entry)
    return chosen

chosen = units(dir)
if only == "windows":
    linux = units(os.path.join(root, "build/tidy-linux"))
    def windows_only(path):
        with open(path, encoding="utf-8") as f:
            return path not in linux or "_WIN32" in f.read()
    chosen = {p: e for p, e in chosen.items() if windows_only(p)}
os.makedirs(os.path.join(dir, "tidy"), exist_ok=True)
with open(os.path.join(dir, "tidy", "compile_commands.json"), "w") as f:
    json.dump(list(chosen.values()), f, indent=1)
print(f"{dir}: {len(chosen)} translation units")
EOF
}

# clang 16 reads g++ 12's libstdc++ (native and mingw-w64) well enough, but
# does not announce the concepts level that <expected> asks for, and calls
# C++23 c++2b. Flags only g++ knows are left to g++.
common=(
  -extra-arg-before=-U__cpp_concepts -extra-arg-before=-D__cpp_concepts=202002L
  -extra-arg=-std=c++2b -extra-arg=-Wno-unknown-warning-option
)
# clang's MinGW driver looks for mingw-w64's libstdc++ under a GCC version
# folder and does not take Debian's "12-posix" for one; name it here.
mingw_cxx=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
windows=(
  -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++
  "-extra-arg=-isystem$mingw_cxx" "-extra-arg=-isystem$mingw_cxx/x86_64-w64-mingw32"
  "-extra-arg=-isystem$mingw_cxx/backward"
)

# Findings and errors only: not each unit's command line nor clang's count of
# the warnings it kept to itself.
tidy() {
  local dir=$1
  shift
  echo "== clang-tidy: $dir"
  local start=$SECONDS status=0 log=$dir/tidy/log.txt
  run-clang-tidy-16 -p "$dir/tidy" -j "$jobs" -quiet "${common[@]}" "$@" >"$log" 2>&1 || status=1
  grep -Ev '^(clang-tidy-16 .*|[0-9]+ warnings?( and [0-9]+ errors?)? generated\.)$' "$log" || true
  echo "   $((SECONDS - start)) s"
  return $status
}

configure linux build/tidy-linux
configure windows build/tidy-windows
select_units build/tidy-linux
select_units build/tidy-windows windows

failed=0
tidy build/tidy-linux || failed=1
tidy build/tidy-windows "${windows[@]}" || failed=1
if [ $failed -ne 0 ]; then
  echo "clang-tidy: findings above (see .clang-tidy)" >&2
  exit 1
fi
echo "clang-tidy: no findings"
