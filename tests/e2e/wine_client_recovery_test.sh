#!/usr/bin/env bash
# wine_client_recovery_test.sh CLIENT_EXE FAKE_RUNTIME_DLL WINE_RUN WORKDIR SERVICE_ORIGIN SCENARIO
# The web view's recovery under Wine, on a stand-in runtime that succeeds and
# then raises process failures, each once the page has loaded again.
#   recover: the first controller creation fails and is tried again from a
#     new environment; a renderer that exited and one that hangs are
#     reloaded; after the browser process exited, the web view is made again
#     in the same window on the start address. The stand-in is a runtime from
#     before ICoreWebView2_22, so the plain resource filter is used.
#   crash-loop: the browser process keeps failing; the web view is made again
#     a bounded number of times, then the shell reports it and the window
#     stays open.
# Either way closing the window ends the client with exit status 0. Needs
# with-display.sh.
set -euo pipefail

exe=$1 fake=$2 wine_run=$3 work=$4 origin=$5 scenario=$6
source "$(dirname "$0")/wine_prefix.sh"

start="$origin/"
# The shell's bound on making a web view again.
remakes=3

export WINEDEBUG=-all
wine_private_prefix "$wine_run" "$work" "recovery-$scenario"
client=
wine_test_cleanup() { if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi; }

stand_in_runtime "$fake" HKCU

case $scenario in
  recover) settings=(FAKE_WEBVIEW2_FAIL_FIRST=controller FAKE_WEBVIEW2_BEFORE_22=1
                     FAKE_WEBVIEW2_FAILURES=1,2,0,1) ;;
  crash-loop) settings=(FAKE_WEBVIEW2_FAILURES=0,0,0,0,0) ;;
esac
env "${settings[@]}" FAKE_WEBVIEW2_OUTCOME=0 wine "$exe" >"$logs/stdout" 2>"$logs/stderr" &
client=$!
log() { tr -d '\r' <"$logs/stderr"; }
has() { log | grep -qxF "fake runtime: $1"; }
count() { log | grep -cxF "fake runtime: $1" || true; }
until_seen() {  # until_seen COMMAND...: waits up to 60 s for it to succeed
  for _ in $(seq 600); do
    "$@" && return 0
    kill -0 "$client" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

case $scenario in
  recover)
    # The last failure is a renderer's again, in the web view made anew.
    reloaded_thrice() { test "$(count reload)" -ge 3; }
    until_seen reloaded_thrice || true
    check "the first, failed web view was answered" has "controller 0x80004005"
    check "... and made again from a new environment" test "$(count 'answering 0x00000000')" -ge 2
    check "a runtime before ICoreWebView2_22 gets the plain resource filter" \
      has "resource filter https://app.localhost/*"
    check "the shell watches for process failures" has "process failure handler"
    check "an exited renderer is reloaded" \
      bash -c "tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: process failed, kind 1' | grep -qxF 'fake runtime: reload'"
    check "a renderer that stopped answering is reloaded" \
      bash -c "tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: process failed, kind 2' | grep -qxF 'fake runtime: reload'"
    check "after the browser process exited, the old web view is closed" has "controller closed"
    check "... a new environment is made (three in all)" test "$(count 'answering 0x00000000')" = 3
    check "... and the new web view loads the start address again" \
      test "$(count "navigate $start")" = 2
    check "the web view made anew recovers its renderer too" test "$(count reload)" = 3
    ;;
  crash-loop)
    reported() { log | grep -q '^error in window'; }
    until_seen reported || true
    check "the web view is made again $remakes times, each on the start address" \
      test "$(count "navigate $start")" = $((remakes + 1))
    check "then the shell reports it on standard error" bash -c \
      "tr -d '\r' <'$logs/stderr' | grep -qxF 'error in window \"main\": the WebView2 browser process failed again after the web view was made $remakes times; the window stays open for you to close'"
    sleep 2
    check "... and makes nothing more" test "$(count "navigate $start")" = $((remakes + 1))
    check "the client is still running" kill -0 "$client"
    ;;
esac

window=$(xdotool search --onlyvisible --name '^Dromik$' 2>/dev/null | head -n1 || true)
check "the window \"Dromik\" is still shown" test -n "$window"
if [ -n "$window" ]; then
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
fi
wait_client_exit
check "closing the window ends the process with 0 (got $status)" test "$status" = 0

if [ "$failures" -ne 0 ]; then
  echo "--- standard error:"; cat "$logs/stderr"
  exit 1
fi
