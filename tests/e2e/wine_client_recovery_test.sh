#!/usr/bin/env bash
# wine_client_recovery_test.sh SCENARIO
# The web view's recovery under Wine, on a stand-in runtime that succeeds and
# then raises process failures, each once the page has loaded again.
#   recover: the first controller creation fails and is tried again from a
#     new environment; an exited renderer is reloaded; after the browser
#     process exited, the web view is made again in the same window on the
#     start address. The stand-in is a runtime from before ICoreWebView2_22,
#     so the plain resource filter is used.
#   crash-loop: the browser process keeps failing; the web view is made again
#     as often as the recovery budget allows, then the shell reports it and
#     the window stays open.
#   renderer-loop: the same with a renderer that keeps exiting: reloads
#     within the budget, then the same report.
#   unresponsive: a renderer that stops answering is said once and not
#     reloaded; when it then exits, it is.
#   close-first: the window is closed while its first web view is still
#     being made.
#   close-remake: the window is closed while its web view is made again.
# Every way, closing the window ends the client with exit status 0.
# Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe), DROMIK_SERVICE_ORIGIN
# (the origin it was built with), DROMIK_TEST_FAKE_RUNTIME and the harness's
# own (wine_harness.sh). Needs with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

scenario=${1-}
exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}
origin=${DROMIK_SERVICE_ORIGIN:?the service origin the client was built with}

start="$origin/"
# The shell's recovery budget, and its report once spent.
recoveries=3
spent='error in window "main": the web view'"'"'s processes failed 4 times within 60 seconds; the window is left as it is for you to close'

export WINEDEBUG=-all
case $scenario in
  recover) settings=(FAKE_WEBVIEW2_FAIL_FIRST=controller FAKE_WEBVIEW2_BEFORE_22=1
                     FAKE_WEBVIEW2_FAILURES=1,0,1) ;;
  crash-loop) settings=(FAKE_WEBVIEW2_FAILURES=0,0,0,0,0) ;;
  renderer-loop) settings=(FAKE_WEBVIEW2_FAILURES=1,1,1,1,1) ;;
  unresponsive) settings=(FAKE_WEBVIEW2_FAILURES=2,2,1) ;;
  close-first) settings=(FAKE_WEBVIEW2_HOLD_CONTROLLER=1) ;;
  close-remake) settings=(FAKE_WEBVIEW2_FAILURES=0 FAKE_WEBVIEW2_HOLD_CONTROLLER=2) ;;
  *) echo "usage: ${0##*/} recover|crash-loop|renderer-loop|unresponsive|close-first|close-remake" >&2
     exit 2 ;;
esac
wine_private_prefix "client-recovery-$scenario"
stand_in_runtime HKCU
env "${settings[@]}" FAKE_WEBVIEW2_OUTCOME=0 wine "$exe" >"$logs/stdout" 2>"$logs/stderr" &
client=$!
log() { tr -d '\r' <"$logs/stderr"; }
has() { log | grep -qxF "fake runtime: $1"; }
count() { log | grep -cxF "fake runtime: $1" || true; }

errors() { log | grep -c '^error' || true; }
case $scenario in
  recover)
    # The last failure is a renderer's again, in the web view made anew.
    reloaded_twice() { test "$(count reload)" -ge 2; }
    wait_for reloaded_twice || true
    check "the first, failed web view was answered" has "controller 0x80004005"
    check "... and made again from a new environment" test "$(count 'answering 0x00000000')" -ge 2
    check "a runtime before ICoreWebView2_22 gets the plain resource filter" \
      has "resource filter https://app.localhost/*"
    check "the shell watches for process failures" has "process failure handler"
    check "an exited renderer is reloaded" \
      bash -c "tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: process failed, kind 1' | grep -qxF 'fake runtime: reload'"
    check "after the browser process exited, the old web view is closed" has "controller closed"
    check "... a new environment is made (three in all)" test "$(count 'answering 0x00000000')" = 3
    check "... and the new web view loads the start address again" \
      test "$(count "navigate $start")" = 2
    check "the web view made anew recovers its renderer too" test "$(count reload)" = 2
    check "nothing is reported" test "$(errors)" = 0
    ;;
  crash-loop | renderer-loop)
    reported() { log | grep -qxF "$spent"; }
    wait_for reported || true
    if [ "$scenario" = crash-loop ]; then
      made() { count "navigate $start"; }
      expected=$((recoveries + 1))
      check "the web view is made again $recoveries times, each on the start address" \
        test "$(made)" = $expected
    else
      made() { count reload; }
      expected=$recoveries
      check "the page is reloaded $recoveries times" test "$(made)" = $expected
    fi
    check "then the shell reports it on standard error, once" \
      test "$(log | grep -cxF "$spent" || true)" = 1
    sleep 2
    check "... and recovers no more" test "$(made)" = $expected
    check "the client is still running" kill -0 "$client"
    ;;
  unresponsive)
    exited() { test "$(count 'process failed, kind 1')" -ge 1; }
    wait_for exited || true
    sleep 1
    check "a renderer that stops answering is not reloaded, twice" \
      bash -c "! tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: process failed, kind 2' | grep -qxF 'fake runtime: reload'"
    check "... and said once" test "$(log | grep -c '^window "main": the page is not answering' || true)" = 1
    check "once it exits, it is reloaded" test "$(count reload)" = 1
    check "nothing is reported as an error" test "$(errors)" = 0
    ;;
  close-first | close-remake)
    held() { has "controller held"; }
    wait_for held || true
    check "the stand-in holds the web view's creation" held
    ;;
esac

window=$(window '^Dromik$')
check "the window \"Dromik\" is still shown" test -n "$window"
if [ -n "$window" ]; then
  press "$window" alt+F4
fi
wait_client_exit
check "closing the window ends the process with 0 (got $status)" test "$status" = 0
case $scenario in
  close-first | close-remake)
    check "and reports nothing" test "$(errors)" = 0 ;;
esac

finish "$logs/stderr"
