#!/usr/bin/env bash
# client_rows_test.sh [ROW...]
# The rows of the client's table that hold for any runtime, one after another
# (all of them when none is named): under Wine against the stand-in runtime,
# as CTest runs them, and natively on Windows against the installed runtime
# (DROMIK_TEST_RUNNER=windows, see real_runtime.sh). Every window operation
# goes through window_tool.exe on both. What the user sees is checked on
# both; what only the stand-in's log can tell is a stand-in check, skipped on
# a real runtime. The rows that need the stand-in's own switches are
# wine_client_runtime_test.sh.
#
# row           | what happens                       | the client must        | the user sees
# data-file     | a file stands where the browsing-  | fail the start with    | what happened and what
#               | data folder goes (0x80070050)      | 101                    | to do, naming the folder
# start-close   | the client starts; its window is   | make the web view; end | the window, then
#               | closed as with Alt+F4              | with 0                 | nothing reported
# second-copy   | a second copy starts with other    | fail its start with    | what happened and what
#               | browser arguments while the first  | 101, no retry; leave   | to do; the first window
#               | runs (0x8007139F)                  | the first copy be      | as it was
# close-at-once | the window is closed while its web | end with 0             | the window closes,
#               | view is being made                 |                        | nothing reported
# browser-exit  | the runtime's browser process is   | make the web view      | the window stays,
#               | killed                             | again within budget    | nothing reported
#
# Under Wine the stand-in holds the creation for close-at-once, so that the
# close meets it as it meets a real runtime's slower one; browser-exit needs a
# real browser process and is skipped (the stand-in's modes in
# wine_client_runtime_test.sh stand for it).
# Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe), DROMIK_TEST_WINDOW_TOOL
# (window_tool.exe), DROMIK_TEST_IDENTIFIER (the application identifier, which
# names the browsing-data folder) and the harness's own (wine_harness.sh).
# Under Wine it needs with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

all_rows=(data-file start-close second-copy close-at-once browser-exit)
rows=("$@")
[ $# -gt 0 ] || rows=("${all_rows[@]}")
for row in "${rows[@]}"; do
  if [[ " ${all_rows[*]} " != *" $row "* ]]; then
    echo "usage: ${0##*/} [${all_rows[*]}]" >&2
    exit 2
  fi
done
exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}
tool=${DROMIK_TEST_WINDOW_TOOL:?window_tool.exe}
identifier=${DROMIK_TEST_IDENTIFIER:?the application identifier}

setup_failed='error while setting up the application: '
# Long enough for a real runtime's cold start on a loaded machine.
window_ms=60000

export WINEDEBUG=-all
wine_private_prefix client-rows
stand_in_runtime HKCU
# The stand-in fails every creation unless told to go on as a runtime would.
export FAKE_WEBVIEW2_OUTCOME=0

# start_client NAME [VARIABLE=VALUE...]: starts the client in the background,
# its output in "$logs/<row>.NAME.out" and ".err"; sets "client", after
# ending the one that a failed row left running.
start_client() {
  if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi
  env "${@:2}" "${run_windows[@]}" "$exe" >"$logs/$row.$1.out" 2>"$logs/$row.$1.err" &
  client=$!
}
# run_client NAME [VARIABLE=VALUE...]: runs the client to its end; sets "status".
run_client() {
  status=0
  env "${@:2}" timeout 60 "${run_windows[@]}" "$exe" >"$logs/$row.$1.out" 2>"$logs/$row.$1.err" ||
    status=$?
}
# window_tool COMMAND [ARG...]: window_tool.exe's answer, without line ends.
window_tool() { "${run_windows[@]}" "$tool" "$@" | tr -d '\r'; }
said() { tr -d '\r' <"$logs/$row.$1.err"; }
has() { said "$1" | grep -qxF "fake runtime: $2"; }
count() { said "$1" | grep -cxF "fake runtime: $2" || true; }
reported_nothing() { ! said "$1" | grep -q '^error'; }
# reports NAME MESSAGE ADVICE: the report's line (MESSAGE an extended regular
# expression), and the advice on the next.
reports() {
  said "$1" | grep -A1 -xE "$setup_failed$2" | tail -n1 | grep -qxF "$3"
}
# close_and_end NAME: closes the client's window "$window" as Alt+F4 would;
# the client must end with 0, having reported nothing.
close_and_end() {
  check "$row: the window \"Dromik\" is shown" test -n "$window"
  if [ -n "$window" ]; then window_tool close "$window" || true; fi
  wait_client_exit
  check "$row: closing the window ends the client with 0 (got $status)" test "$status" = 0
  check "$row: nothing is reported" reported_nothing "$1"
}
# browser_processes: the Windows process ids of the runtime's browser
# processes that a running client started (there is one client).
browser_processes() {
  powershell.exe -NoProfile -NonInteractive -Command - <<'PS' | tr -d '\r'
$clients = @(Get-CimInstance Win32_Process -Filter "Name='dromik_desktop.exe'" | ForEach-Object { $_.ProcessId })
Get-CimInstance Win32_Process -Filter "Name='msedgewebview2.exe'" | Where-Object { $clients -contains $_.ParentProcessId } | ForEach-Object { $_.ProcessId }
PS
}
has_browser() { [ -n "$(browser_processes)" ]; }
# within SECONDS COMMAND...: runs the command until it succeeds, for up to
# that long (each run of PowerShell takes about a second).
within() {
  local end=$((SECONDS + $1))
  until "${@:2}"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.5
  done
}

data_file() {
  local data
  data=$(local_folder)/$identifier
  rm -rf "$data"
  : >"$data"
  run_client client
  check "$row: the start fails with 101 (got $status)" test "$status" = 101
  check "$row: the report names the code, and says in words what happened and what to do" \
    reports client "the WebView2 environment cannot be created: 0x80070050" \
    "A file stands where the browsing-data folder \"$(local_folder_windows)\\$identifier\" belongs. Move or delete that file, and start Dromik again."
  stand_in_check "$row: the stand-in met a file in the folder's place" \
    has client "a file stands where the data folder goes"
  check "$row: the file is left as it was" test -f "$data" -a ! -s "$data"
  rm -f "$data"
}

start_close() {
  start_client client
  window=$(window_tool wait Dromik $window_ms || true)
  check "$row: the web view is made in the window" window_tool child "${window:-0}" $window_ms
  stand_in_check "$row: the stand-in answered every request of the web view" \
    wait_for has client "events played"
  close_and_end client
  stand_in_check "$row: closing the window closes the web view" has client "controller closed"
}

second_copy() {
  start_client first
  window=$(window_tool wait Dromik $window_ms || true)
  check "$row: the first copy's web view is made" window_tool child "${window:-0}" $window_ms
  # The runtime reads these itself: the copies then differ in the settings of
  # the one browser process that their folder shares.
  run_client second WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=--lang=ru
  check "$row: the second copy's start fails with 101 (got $status)" test "$status" = 101
  check "$row: its report names the code, and says in words what happened and what to do" \
    reports second '.*: 0x8007139F' \
    "Another copy of Dromik is running with other settings, as another user or as administrator, and holds the same browsing data. Close every other copy of Dromik and start it again."
  stand_in_check "$row: the stand-in met the first copy's record" \
    has second "the data folder is in use by a copy with other settings"
  stand_in_check "$row: the web view is not tried again, as no retry would change it" \
    test "$(count second 'controller 0x8007139F')" = 1
  check "$row: the first copy still runs" kill -0 "$client"
  close_and_end first
}

close_at_once() {
  start_client client FAKE_WEBVIEW2_HOLD_CONTROLLER=1
  window=$(window_tool wait Dromik $window_ms || true)
  stand_in_check "$row: the stand-in holds the web view's creation" \
    wait_for has client "controller held"
  close_and_end client
  stand_in_check "$row: the pending creation was answered with E_ABORT inside DestroyWindow" \
    bash -c "tr -d '\r' <'$logs/$row.client.err' | grep -A1 -xF 'fake runtime: controller creation aborted inside DestroyWindow' | grep -qxF 'fake runtime: controller creation handler returned'"
  stand_in_check "$row: nothing but Close is called on the closed web view" \
    bash -c "! grep -qE '^fake runtime: .* on a closed web view' '$logs/$row.client.err'"
}

browser_exit() {
  if ! native_runner; then
    skip "$row: no browser process to kill under the stand-in (its modes in wine_client_runtime_test.sh stand for one)"
    return
  fi
  start_client client
  window=$(window_tool wait Dromik $window_ms || true)
  check "$row: the web view is made in the window" window_tool child "${window:-0}" $window_ms
  check "$row: the runtime's browser process runs for the client" within 30 has_browser
  local killed id
  killed=$(browser_processes)
  # With the processes it started, which a crashed browser takes along too.
  for id in $killed; do taskkill //F //T //PID "$id" >/dev/null 2>&1 || true; done
  another_browser() { browser_processes | grep -qvxF "${killed:-none}"; }
  check "$row: the web view is made again: a new browser process within 30 s" within 30 another_browser
  check "$row: the client still runs" kill -0 "$client"
  close_and_end client
}

for row in "${rows[@]}"; do
  own_local_folder "$row"
  window=
  "${row//-/_}"
done
finish "$logs"/*.err
