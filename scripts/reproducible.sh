#!/usr/bin/env bash
# reproducible.sh [--work DIR] [--preset windows|release] [-D<setting>=<value>...]
# Builds the Windows release programs (dromik_desktop.exe, pelvane_setup.exe,
# dromik_setup.exe) of this checkout twice, from two copies of it in two
# folders of different names, one build after the other, with the preset
# (windows by default; release takes its settings from DROMIK_RELEASE_*) and
# the settings given, and compares their bytes. Exit status 0 when all three
# are identical.
#
# The copies hold the checkout as it stands (tracked and new files, not the
# ignored ones). SOURCE_DATE_EPOCH, when not set, is the time of the last
# commit: the time a signature and the carried files' dates are given.
# With --work DIR the builds stay in DIR/first and DIR/second (DIR is emptied
# first); otherwise in a temporary folder that goes at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

work=
preset=windows
while [ $# -gt 0 ]; do
  case $1 in
  --work) work=$2; shift 2 ;;
  --preset) preset=$2; shift 2 ;;
  *) break ;;
  esac
done
case $preset in
windows | release) ;;
*) echo "reproducible.sh: no such preset: $preset (windows or release)" >&2; exit 2 ;;
esac
scripts/install-deps.sh

if [ -n "$work" ]; then
  rm -rf "$work"
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
work=$(cd "$work" && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
programs=(src/dromik_desktop.exe installer/pelvane_setup.exe package/dromik_setup.exe)

# build SIDE FOLDER SETTING...: copies the checkout to FOLDER and builds it.
build() {
  local side=$1 source=$work/$1/$2
  shift 2
  mkdir -p "$source"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' path; do [ -e "$path" ] && printf '%s\0' "$path"; done |
    tar --null -T - -cf - | tar -xf - -C "$source"
  echo "== [$(date +%T)] the $side build, in $source"
  (cd "$source" &&
    cmake --preset "$preset" -DDROMIK_BUILD_TESTS=OFF "$@" >"$work/$side/configure.log" 2>&1 &&
    cmake --build --preset "$preset" -j "$(nproc)" --target dromik_desktop pelvane_setup dromik_setup \
      >"$work/$side/build.log" 2>&1) || {
    echo "the $side build failed; its log:" >&2
    tail -n 40 "$work/$side/configure.log" "$work/$side/build.log" >&2 2>/dev/null || true
    return 1
  }
}

build first dromik "$@"
build second "another-folder/dromik-desktop" "$@"

differ=0
for program in "${programs[@]}"; do
  a=$work/first/dromik/build/$preset/$program
  b=$work/second/another-folder/dromik-desktop/build/$preset/$program
  if cmp -s "$a" "$b"; then
    echo "same  $(basename "$program") ($(stat -c %s "$a") bytes, sha256 $(sha256sum "$a" | cut -c1-16)…)"
  else
    differ=1
    echo "DIFFERENT $(basename "$program"): $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ; the first:"
    cmp -l "$a" "$b" 2>/dev/null | head -n 8 || true
  fi
done
exit "$differ"
