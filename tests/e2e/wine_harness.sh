# Sourced by the shell Wine tests (the Python ones have wine_harness.py, with
# the same words for the same things): a private Wine prefix per run, counted
# checks and the end that reports them, bounded waits, the windows a test
# looks for and the keys it presses, and the stand-in WebView2 runtime.
#
# A test takes its settings from the environment and at most one argument,
# its scenario. The harness reads DROMIK_WINE_RUN (cmake/wine-run.sh) and
# DROMIK_WINE_WORK (the work folder: template prefix, private prefixes, logs;
# see wine_prefix.sh), and DROMIK_TEST_FAKE_RUNTIME (the stand-in runtime DLL)
# when a test installs that.
#
#   wine_private_prefix NAME
# makes "$prefix" (wine_prefix.sh decides where), exports the Wine
# environment for it (WINEDEBUG=-all unless the caller set one) and makes an
# empty "$logs" folder. At exit, or at the next wine_private_prefix, or when
# called, wine_private_prefix_end runs the caller's wine_test_cleanup if it has
# one (for more to end than the client), ends the client "$client" if one
# runs, then the prefix's programs, and removes the prefix.
#
# DROMIK_TEST_RUNNER=windows runs a test written for both (client_rows_test.sh)
# natively on Windows, from Git Bash, against the installed runtime:
# "${run_windows[@]}" starts a program as itself instead of under Wine;
# wine_private_prefix makes no prefix, only "$logs" (below DROMIK_TEST_WORK,
# a temporary folder by default); own_local_folder gives each case a
# browsing-data folder of its own; stand_in_runtime does nothing; and
# stand_in_check reports its case as skipped, with no stand-in to ask.

failures=0
client=
prefix=
runner=${DROMIK_TEST_RUNNER:-wine}
case $runner in
  wine | windows) ;;
  *) echo "DROMIK_TEST_RUNNER: wine or windows, not '$runner'" >&2; exit 2 ;;
esac
harness_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A command that ends the script early says which one it was.
set -E
trap 'echo "${0##*/}: line $LINENO: \"$BASH_COMMAND\" failed (status $?)" >&2' ERR

check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

native_runner() { [ "$runner" = windows ]; }
# "${run_windows[@]}" PROGRAM [ARG...] runs a Windows program: under Wine, or
# as itself (also after env or timeout).
if native_runner; then run_windows=(); else run_windows=(wine); fi

# stand_in_check DESCRIPTION COMMAND...: a check of what only the stand-in
# runtime says of itself; skipped where the runtime is a real one.
stand_in_check() {
  if native_runner; then skip "$1 (the stand-in runtime's own record)"; else check "$@"; fi
}

skipped=0
skip() {  # skip WHAT: says that a case could not run here, and why; counted
  echo "SKIP $1"
  skipped=$((skipped + 1))
}

# finish [LOG...]: the end of a test. After a failed check it prints each LOG
# that exists, under its name, and exits 1; otherwise it exits 0, or with
# $DROMIK_SKIP_STATUS (which CTest reports as "Skipped") when a case skipped.
finish() {
  local log
  if [ "$failures" -eq 0 ]; then
    [ "$skipped" -eq 0 ] && exit 0
    echo "$skipped case(s) skipped"
    exit "${DROMIK_SKIP_STATUS:?the status that CTest reads as skipped}"
  fi
  for log in "$@"; do
    if [ -e "$log" ]; then echo "--- $log:"; tr -d '\r' <"$log"; fi
  done
  exit 1
}

# wait_for COMMAND...: runs the command every 0.1 s until it succeeds, for up
# to 60 s; gives up early once the client "$client", if one was started, has
# ended. Fails when it gave up.
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    if [ -n "$client" ] && ! kill -0 "$client" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

# wait_client_exit: waits up to 30 s for the process "$client" to end; sets
# "status" to its exit status (or "timeout") and clears "client" once reaped.
wait_client_exit() {
  status=timeout
  for _ in $(seq 300); do
    if ! kill -0 "$client" 2>/dev/null; then
      status=0
      wait "$client" || status=$?
      client=
      return 0
    fi
    sleep 0.1
  done
}

# window TITLE [BUT]: the newest visible window whose name matches the
# regular expression TITLE, other than the window BUT; nothing when none.
window() {
  { xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vxF "${2:-none}" || true; } | tail -n1
}
window_shown() { [ -n "$(window "$@")" ]; }
# wait_window TITLE [BUT]: such a window once it shows (see wait_for), or
# nothing.
wait_window() {
  wait_for window_shown "$@" || true
  window "$@"
}
# press WINDOW KEY...: brings the window forward and presses the keys in it.
press() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "${@:2}"
}

# traced_box TEXT LOG: Wine traced (WINEDEBUG=+msgbox) a message box with this
# text in LOG (MSGBOX_OnInit L"...", non-ASCII as \NNNN). It cuts a long text
# short, ending it with "...": the part it shows must then be the beginning of
# TEXT, and long enough to tell the boxes apart.
traced_box() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import re, sys
escaped = "".join({"\n": "\\n", "\r": "\\r", '"': '\\"', "\\": "\\\\"}.get(ch)
                  or (ch if 32 <= ord(ch) < 127 else "\\%04x" % ord(ch)) for ch in sys.argv[1])
for shown, cut in re.findall(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"(\.\.\.)?$', open(sys.argv[2], errors="replace").read(), re.M):
    if shown == escaped or (cut and len(shown) >= 200 and escaped.startswith(shown)):
        sys.exit(0)
sys.exit(1)
PY
}

wine_private_prefix() {
  local settings line
  wine_private_prefix_end
  if native_runner; then
    native_folders "$1"
    return
  fi
  # The place and the environment are wine_prefix.sh's; WINEDEBUG stays the
  # caller's if set.
  settings=$("$harness_dir/wine_prefix.sh" "$1")
  while IFS= read -r line; do export "$line"; done <<<"$settings"
  prefix=$WINEPREFIX logs=$DROMIK_WINE_LOGS
  trap wine_private_prefix_end EXIT
}

# native_folders NAME: on Windows, a test's work folder and its "$logs",
# made anew.
native_folders() {
  native_work=${DROMIK_TEST_WORK:-${TMPDIR:-/tmp}/dromik-tests}/$1
  logs=$native_work/logs
  rm -rf "$native_work"
  mkdir -p "$logs"
  trap native_end EXIT
}

native_end() {
  if declare -F wine_test_cleanup >/dev/null; then wine_test_cleanup || true; fi
  if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi
}

wine_private_prefix_end() {
  [ -n "$prefix" ] || return 0
  if declare -F wine_test_cleanup >/dev/null; then wine_test_cleanup || true; fi
  if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock"
  prefix=
}

# prefix_user: the name of the prefix's user, as its profile folder has it.
prefix_user() {
  find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' | head -n1
}

# own_local_folder NAME: on Windows, a local application-data folder of its
# own for what follows (LOCALAPPDATA, where the client keeps its browsing
# data), so that it meets neither a real user's data nor the runtime's
# processes that an earlier case left on its own. Under Wine the prefix is
# the test's own.
own_local_folder() {
  native_runner || return 0
  mkdir -p "$native_work/local-$1"
  LOCALAPPDATA=$(cygpath -w "$native_work/local-$1")
  export LOCALAPPDATA
}
# local_folder, local_folder_windows: the user's local application-data
# folder, as this shell and as Windows name it.
local_folder() {
  if native_runner; then cygpath -u "$LOCALAPPDATA"; else echo "$prefix/drive_c/users/$(prefix_user)/AppData/Local"; fi
}
local_folder_windows() {
  if native_runner; then echo "$LOCALAPPDATA"; else echo "C:\users\\$(prefix_user)\AppData\Local"; fi
}

# Where the runtime's installer records each channel's runtime (below HKCU,
# or HKLM in its 32-bit view), and the stable channel's key there.
runtime_records='Software\Microsoft\EdgeUpdate\ClientState'
stable_channel='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'

# stand_in_runtime_at FOLDER: the stand-in runtime DLL installed in the
# prefix as a runtime folder C:\FOLDER, as the runtime's own installer lays
# one out (FOLDER\EBWebView\x64\EmbeddedBrowserWebView.dll), with the
# companion library it loads by name (built beside it).
stand_in_runtime_at() {
  local dll_dir=$prefix/drive_c/$1/EBWebView/x64
  local runtime=${DROMIK_TEST_FAKE_RUNTIME:?the stand-in runtime DLL}
  mkdir -p "$dll_dir"
  cp "$runtime" "$dll_dir/EmbeddedBrowserWebView.dll"
  cp "$(dirname "$runtime")/fake_webview2_companion.dll" "$dll_dir/"
}

# stand_in_runtime HIVE [REG_VIEW]: the stand-in runtime installed in a
# version folder and recorded as the stable channel under HIVE (HKCU, or HKLM
# with /reg:32), as the runtime's own installer leaves it.
stand_in_runtime() {
  native_runner && return 0
  stand_in_runtime_at fake-webview2/130.0.2849.80
  wine reg add "$1\\$runtime_records\\$stable_channel" \
    /v EBWebView /t REG_SZ /d 'C:\fake-webview2\130.0.2849.80' /f ${2:+"$2"} >/dev/null 2>&1
  wineserver -w
}

# stand_in_checks_at_end LOG [WHAT]: what the stand-in runtime logged in LOG
# about a client that has ended: it let go of every object it was given and
# released none too often, ran no message loop inside one of its handlers
# (while the stand-in saw its loop at all, when it answered through it), and
# met no event after it closed a web view. WHAT names the run in the checks'
# words.
stand_in_checks_at_end() {
  local in=${2:+" ($2)"}
  check "the client let go of every object the runtime gave it$in" \
    grep -qxF "fake runtime: the client let go of every object it was given" <(tr -d '\r' <"$1")
  check "... and released none too often$in" \
    bash -c "! grep -qE '^fake runtime: .* released too often' '$1'"
  # A start refused by the export itself has no handler to be inside.
  if grep -qF "fake runtime: answering" "$1"; then
    check "the runtime watched the client's message loop$in" \
      grep -qF "fake runtime: the client's message loop is watched" "$1"
    check "... and no message loop ran inside a handler of the runtime$in" \
      bash -c "! grep -qF 'fake runtime: message loop run inside a handler' '$1'"
  fi
  check "no event came after the client closed its web view$in" \
    bash -c "! grep -qF 'fake runtime: an event raised after Close' '$1'"
  check "nothing was called that the runtime's stand-in does not model$in" \
    bash -c "! grep -qE '^fake runtime: unmodelled' '$1'"
}
