#!/usr/bin/env bash
# wine_client_runtime_test.sh ROW
# The client under Wine against the stand-in runtime in one of its modes,
# one row of the table below: what the stand-in does, what the client must
# do, what the user sees. The stand-in's default mode, with its series of
# navigations and requests, is wine_client_fake_window_test.sh.
#
# row            | the stand-in                      | the client must              | the user sees
# recover        | fails the first controller, is a  | try again from a new         | the page, reloaded or
#                | runtime before ICoreWebView2_22,  | environment; reload the      | made again each time
#                | then renderer, browser, renderer  | renderer, make the web view  |
#                | exit                              | again after the browser      |
# crash-loop     | the browser exits again and again | make it again 3 times, then  | a report; the window
#                |                                   | report and stop              | stays for its user
# renderer-loop  | the renderer exits again and again| reload 3 times, then the same| the same
# unresponsive   | the renderer hangs, is reported   | say it once, reload nothing; | the page as it hung;
#                | again, then exits                 | reload once it exited        | then reloaded
# exit-announced | each browser exit comes as a      | count each exit once: make   | the page made again,
#                | renderer exit and a browser exit, | the web view again twice,    | both times
#                | twice                             | within budget; never call    |
#                |                                   | the dead controller          |
# frame-exit     | a frame's renderer exits, then    | leave the page (no reload),  | an error page in the
#                | the page's                        | say so; reload for the page  | frame, the page kept
# focus          | routes focus on activation to its | give the page focus on every | keys reach the page
#                | window, not to the page           | activation                   | after Alt+Tab
# close-first    | holds the first creation; aborts  | end with 0, nothing reported | the window closes
#                | it inside DestroyWindow (E_ABORT) |                              |
# close-remake   | the same for the web view made    | the same                     | the same
#                | again after a browser exit        |                              |
# close-script   | never completes the document      | end with 0 when the window   | the window closes
#                | script's registration             | closes during the wait       |
# script-never   | the same                          | load nothing; fail the start | exit 101, a report
#                | script's registration             | after its bound (10 s)       |
# start-codes    | answers creation with each        | fail the start with 101 and  | what happened and
#                | documented code, returned or      | say what the code means      | what to do, in words
#                | through the handler; 0x8007139F   | (no retry for 0x8007139F);   |
#                | to a second copy at another       | leave the first copy be      |
#                | integrity level than the first    |                              |
# In every row with a window no document loads before the document script is
# in force, and closing the window ends the client with exit status 0.
# Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe), DROMIK_SERVICE_ORIGIN
# (the origin it was built with), DROMIK_TEST_FAKE_RUNTIME and the harness's
# own (wine_harness.sh). Needs with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

row=${1-}
exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}
origin=${DROMIK_SERVICE_ORIGIN:?the service origin the client was built with}

start="$origin/"
# The shell's recovery budget, and its report once spent.
recoveries=3
spent='error in window "main": the web view'"'"'s processes failed 4 times within 60 seconds; the window is left as it is for you to close'
frame_said='window "main": a frame of the page lost its process and shows an error page; the page is left as it is, so that nothing entered in it is lost, until it loads again'
setup_failed='error while setting up the application: '

export WINEDEBUG=-all
case $row in
  recover) settings=(FAKE_WEBVIEW2_FAIL_FIRST=controller FAKE_WEBVIEW2_BEFORE_22=1
                     FAKE_WEBVIEW2_FAILURES=1,0,1) ;;
  crash-loop) settings=(FAKE_WEBVIEW2_FAILURES=0,0,0,0,0) ;;
  renderer-loop) settings=(FAKE_WEBVIEW2_FAILURES=1,1,1,1,1) ;;
  unresponsive) settings=(FAKE_WEBVIEW2_FAILURES=2,2,1) ;;
  exit-announced) settings=(FAKE_WEBVIEW2_FAILURES=1+0,1+0) ;;
  frame-exit) settings=(FAKE_WEBVIEW2_FAILURES=3,1) ;;
  focus) settings=() ;;
  close-first) settings=(FAKE_WEBVIEW2_HOLD_CONTROLLER=1) ;;
  close-remake) settings=(FAKE_WEBVIEW2_FAILURES=0 FAKE_WEBVIEW2_HOLD_CONTROLLER=2) ;;
  script-never | close-script) settings=(FAKE_WEBVIEW2_SCRIPT=never) ;;
  start-codes) settings=() ;;
  *) echo "usage: ${0##*/} recover|crash-loop|renderer-loop|unresponsive|exit-announced|frame-exit|focus|close-first|close-remake|close-script|script-never|start-codes" >&2
     exit 2 ;;
esac
wine_private_prefix "client-runtime-$row"
stand_in_runtime HKCU
log() { tr -d '\r' <"$logs/stderr"; }
# grep reads the whole log: one that stopped at the first match would leave
# the writer of a long log to die of SIGPIPE, failing the pipeline.
has() { log | grep -xF "fake runtime: $1" >/dev/null; }
count() { log | grep -cxF "fake runtime: $1" || true; }
errors() { log | grep -c '^error' || true; }

# --- rows whose start fails: one prefix, one run of the client each ------------
if [ "$row" = start-codes ]; then
  data=$prefix/drive_c/users/$(prefix_user)/AppData/Local/com.dromik.desktop
  folder_text='"C:\users\'"$(prefix_user)"'\AppData\Local\com.dromik.desktop"'
  in_use="Another copy of Dromik is running with other settings, as another user or as administrator, and holds the same browsing data. Close every other copy of Dromik and start it again."
  # code | how the stand-in gives it | the report's message line | the line after it
  codes=(
    "8007139F|second-copy|window \"main\": the web view cannot be created: 0x8007139F|$in_use"
    "80070005|FAKE_WEBVIEW2_SYNC_OUTCOME=80070005|the WebView2 environment cannot be created: 0x80070005|The browsing-data folder $folder_text cannot be created or written. Make sure that you may write there, and start Dromik again."
    "80070050|file|the WebView2 environment cannot be created: 0x80070050|A file stands where the browsing-data folder $folder_text belongs. Move or delete that file, and start Dromik again."
    "80070070|FAKE_WEBVIEW2_OUTCOME=80070070|the WebView2 environment cannot be created: 0x80070070|Too many older versions of the Microsoft Edge WebView2 Runtime are kept for programs that still use them. Close other programs, or restart the computer, and start Dromik again."
    "8007064E|FAKE_WEBVIEW2_OUTCOME=8007064E|the WebView2 environment cannot be created: 0x8007064E|The Microsoft Edge WebView2 Runtime was uninstalled while Dromik was starting. Install it again, and start Dromik again."
    "80004005|FAKE_WEBVIEW2_CONTROLLER_OUTCOME=80004005|window \"main\": the web view cannot be created: 0x80004005|The Microsoft Edge WebView2 Runtime did not start. Start Dromik again; should it fail again, repair the runtime from the system's list of installed apps."
  )
  for entry in "${codes[@]}"; do
    IFS='|' read -r code how message advice <<<"$entry"
    given=(FAKE_WEBVIEW2_OUTCOME=0)
    case $how in
      file) rm -rf "$data"; : >"$data" ;;
      second-copy)
        # A first copy runs on the folder; the second runs at another
        # integrity level. Wine run by root starts both at High: the stand-in
        # is told the second's level.
        FAKE_WEBVIEW2_OUTCOME=0 wine "$exe" >"$logs/first.out" 2>"$logs/first.err" &
        client=$!
        check "0x$code: a first copy runs" wait_for grep -qF "fake runtime: events played" "$logs/first.err"
        given+=(FAKE_WEBVIEW2_INTEGRITY=8192) ;;
      *) given+=("$how") ;;
    esac
    status=0
    env "${given[@]}" timeout 60 wine "$exe" >"$logs/stdout" 2>"$logs/stderr" || status=$?
    check "0x$code: the start fails with 101 (got $status)" test "$status" = 101
    check "0x$code: the report names the code" bash -c "tr -d '\r' <'$logs/stderr' | grep -qxF \"\$1\"" _ "$setup_failed$message"
    check "0x$code: ... and says in words what happened and what to do" \
      bash -c "tr -d '\r' <'$logs/stderr' | grep -A1 -xF \"\$1\" | tail -n1 | grep -qxF \"\$2\"" _ "$setup_failed$message" "$advice"
    case $code in
      8007139F) check "0x$code: the stand-in met the first copy's record" \
                  has "the data folder is in use by a copy with other settings"
                check "0x$code: the web view is not tried again: no retry changes it" \
                  test "$(count 'controller 0x8007139F')" = 1
                check "0x$code: the first copy is not disturbed" kill -0 "$client"
                window=$(window '^Dromik$')
                if [ -n "$window" ]; then press "$window" alt+F4; fi
                wait_client_exit
                check "0x$code: ... and ends with 0 as its window closes (got $status)" test "$status" = 0
                cp "$logs/first.err" "$logs/stderr.first" ;;
      80070050) check "0x$code: the stand-in met a file in the folder's place" \
                  has "a file stands where the data folder goes"
                rm -f "$data" ;;
    esac
    cp "$logs/stderr" "$logs/stderr.$code"
  done
  finish "$logs"/stderr.*
fi

env "${settings[@]}" FAKE_WEBVIEW2_OUTCOME=0 wine "$exe" >"$logs/stdout" 2>"$logs/stderr" &
client=$!

case $row in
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
    if [ "$row" = crash-loop ]; then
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
    # The stand-in would raise the next failure 0.3 s after a recovery.
    sleep 1
    check "... and recovers no more" test "$(made)" = $expected
    check "the client is still running" kill -0 "$client"
    ;;
  unresponsive)
    exited() { test "$(count reload)" -ge 1; }
    wait_for exited || true
    check "a renderer that stops answering is not reloaded, twice" \
      bash -c "! tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: process failed, kind 2' | grep -qxF 'fake runtime: reload'"
    check "... and said once" test "$(log | grep -c '^window "main": the page is not answering' || true)" = 1
    check "once it exits, it is reloaded" test "$(count reload)" = 1
    check "nothing is reported as an error" test "$(errors)" = 0
    ;;
  exit-announced)
    # Two browser exits, each reported as a renderer's exit and then the
    # browser's: the web view is made again twice (three loads in all).
    remade_twice() { test "$(count "navigate $start")" -ge 3; }
    wait_for remade_twice || true
    check "each browser exit makes the web view again, once" test "$(count "navigate $start")" = 3
    check "... and counts once against the budget: nothing is reported" test "$(errors)" = 0
    check "the page of a browser that went is not reloaded" test "$(count reload)" = 0
    check "the stand-in closed the web views of the exited browser" \
      test "$(count 'process failed, kind 0')" = 2
    ;;
  frame-exit)
    page_exited() { test "$(count reload)" -ge 1; }
    wait_for page_exited || true
    check "a frame's renderer that exited does not reload the page" \
      bash -c "! tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: process failed, kind 3' | grep -qxF 'fake runtime: reload'"
    check "... and is said on standard error" bash -c "tr -d '\r' <'$logs/stderr' | grep -qxF \"\$1\"" _ "$frame_said"
    check "the page's own renderer that exited is reloaded, once" test "$(count reload)" = 1
    check "nothing is reported as an error" test "$(errors)" = 0
    ;;
  focus)
    focused() { test "$(count 'page focused')" -ge "$1"; }
    lost() { has "page lost focus"; }
    check "the page has focus once its web view is made" wait_for focused 1
    window=$(window '^Dromik$')
    xmessage -name other -title other 'another program' >/dev/null 2>&1 &
    other=$!
    wine_test_cleanup() { kill "$other" 2>/dev/null || true; }
    thief=$(wait_window '^other$')
    check "another program's window is shown" test -n "$thief"
    if [ -n "$thief" ] && [ -n "$window" ]; then
      xdotool windowactivate --sync "$thief" >/dev/null 2>&1 || true
      check "switching to it takes focus from the page" wait_for lost
      xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
      check "switching back gives the page focus again, without a click" wait_for focused 2
    fi
    ;;
  close-first | close-remake)
    held() { has "controller held"; }
    wait_for held || true
    check "the stand-in holds the web view's creation" held
    ;;
  close-script)
    held() { has "document script held"; }
    wait_for held || true
    check "the stand-in holds the document script's registration" held
    ;;
  script-never)
    wait_client_exit
    check "the start fails with 101 once the bound has passed (got $status)" test "$status" = 101
    check "the report says that the page script was not ready" \
      bash -c "tr -d '\r' <'$logs/stderr' | grep -qxF \"\$1\"" _ "${setup_failed}window \"main\": the page script was not ready within 10 seconds"
    check "no page was loaded without its script" test "$(log | grep -c '^fake runtime: navigate ' || true)" = 0
    finish "$logs/stderr"
    ;;
esac

check "no document loads before the document script is in force" \
  bash -c "! grep -qF 'navigation before the document script was ready' '$logs/stderr'"
check "nothing but Close is called on a closed web view" \
  bash -c "! grep -qE '^fake runtime: .* on a closed web view' '$logs/stderr'"
window=$(window '^Dromik$')
check "the window \"Dromik\" is still shown" test -n "$window"
if [ -n "$window" ]; then
  press "$window" alt+F4
fi
wait_client_exit
check "closing the window ends the process with 0 (got $status)" test "$status" = 0
check "nothing is called that the stand-in does not model" \
  bash -c "! grep -qE '^fake runtime: unmodelled' '$logs/stderr'"
case $row in
  close-first | close-remake)
    check "the pending creation was answered with E_ABORT inside DestroyWindow" \
      bash -c "tr -d '\r' <'$logs/stderr' | grep -A1 -xF 'fake runtime: controller creation aborted inside DestroyWindow' | grep -qxF 'fake runtime: controller creation handler returned'"
    check "and nothing is reported" test "$(errors)" = 0 ;;
  close-script)
    check "nothing is reported" test "$(errors)" = 0 ;;
esac

finish "$logs/stderr"
