#!/usr/bin/env bash
# wine_client_fake_window_test.sh
# Runs the client under Wine on a stand-in runtime that succeeds: the shell
# builds its window, and the stand-in logs what the shell asks of the web view
# and puts navigations, new-window requests and resource requests to it,
# then has the page's renderer exit once, which the client answers with a
# reload. Navigations go as Microsoft documents them: each of the client's
# own raises its events later, through the loop; a cancelled one ends as
# OPERATION_CANCELED with its request maybe sent all the same; redirects ask
# again. Checks the answers (only https on the service's host loads at the
# top level, no window opens, the page's source never leaves the host), the
# web messages the page posts and the shell's replies, the settings and event
# handlers the shell asks for (pinned, so that a change is deliberate), the
# client area's size and minimum, the window's icon, and that closing the
# window ends the process with exit status 0.
# Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe), DROMIK_SERVICE_ORIGIN
# (the origin it was built with), DROMIK_TEST_ICON (the 16-pixel artwork,
# PNG), DROMIK_TEST_FAKE_RUNTIME and the harness's own (wine_harness.sh).
# Needs with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}
origin=${DROMIK_SERVICE_ORIGIN:?the service origin the client was built with}
icon=${DROMIK_TEST_ICON:?the 16-pixel artwork}

start="$origin/"
host=${origin#https://}

export WINEDEBUG=-all
wine_private_prefix client-fake-window
stand_in_runtime HKCU
# Started from a downloads folder that also holds a library of the same
# kind as those the system loads by name.
downloads=$prefix/drive_c/users/Downloads
mkdir -p "$downloads"
cp "$exe" "$downloads/"
cp "$DROMIK_TEST_FAKE_RUNTIME" "$downloads/dromik_planted.dll"

FAKE_WEBVIEW2_OUTCOME=0 FAKE_WEBVIEW2_FAILURES=1 wine "$downloads/${exe##*/}" >"$logs/stdout" 2>"$logs/stderr" &
client=$!
log() { tr -d '\r' <"$logs/stderr"; }
# grep reads to the end: one that stops at its first match would fail the
# pipe (pipefail) as the log grows.
has() { log | grep -xF "fake runtime: $1" >/dev/null; }
# lines WHAT: the stand-in's lines that begin "WHAT ", without that.
lines() { log | sed -n "s/^fake runtime: $1 //p"; }
# id_of URI REDIRECTED: the NavigationId of the first NavigationStarting of
# URI with IsRedirected REDIRECTED (0 or 1).
id_of() {
  log | awk -v head="fake runtime: NavigationStarting $1 (id " -v tail=", redirected $2)" \
    '!found && index($0, head) == 1 && substr($0, length($0) - length(tail) + 1) == tail {
       print substr($0, length(head) + 1) + 0; found = 1 }'
}
# completed URI: a NavigationCompleted of URI that succeeded.
completed() {
  log | awk -v head="fake runtime: NavigationCompleted $1 (id " \
    'index($0, head) == 1 && index($0, ") IsSuccess 1; ") { found = 1 } END { exit !found }'
}
# next_to LINE NEXT: the line after "fake runtime: LINE" is "fake runtime: NEXT".
next_to() { log | grep -A1 -xF "fake runtime: $1" | tail -n1 | grep -xF "fake runtime: $2" >/dev/null; }
# off_host: the lines (addresses) that are not on https on the service's host.
off_host() { awk -v start="$start" 'index($0, start) != 1'; }
every_navigate_completes() {
  local uri
  for uri in $(lines navigate); do
    has "navigation $uri allowed" && completed "$uri" || return 1
  done
}
# after_reload: the navigation events that followed the client's reload.
after_reload() {
  log | sed -n '/^fake runtime: reload$/,$p' |
    grep -E '^fake runtime: (NavigationStarting|navigation|NavigationCompleted) ' || true
}
reload_done() { after_reload | grep '^fake runtime: NavigationCompleted ' >/dev/null; }

check "the stand-in played its events" wait_for has "events played"
check "... and its web messages" wait_for has "messages played"
check "the start address is loaded" has "navigate $start"
check "... which the runtime puts to the filter later, as its first navigation (user-initiated, as every API navigation)" \
  has "NavigationStarting $start (id 1, user-initiated 1, redirected 0)"
check "... allowed, and complete" has "NavigationCompleted $start (id 1) IsSuccess 1; source $start"
check "a library planted beside the executable is there" has "a library beside the client is there"
check "... but not loaded by name" has "no library beside the client loads by name"
check "the runtime is called from a single-threaded apartment" has "apartment: single-threaded"
# A library beside the runtime loaded by bare name once the export returned,
# as a delayed import would: under the client's process-wide search (the
# system folder only) it is not found, even with its folder added; only its
# full path finds it. Whether a real runtime loads anything so, only a real
# runtime can tell.
check "a companion beside the runtime is there" has "the companion loads by its full path"
check "... and not loaded by bare name" \
  has "the companion beside the runtime does not load by bare name (code 126)"
check "... even with the runtime's folder added to the search" \
  has "the companion beside the runtime does not load by bare name, its folder added (code 126)"
check "developer tools are off in a release build" has "developer tools off"
check "requests for the application's own origin are intercepted, from workers too" \
  has "resource filter https://app.localhost/* from every source"
check "the client area is 1440 x 960" has "bounds 1440 x 960"
check "the page script is added to every new document" has "document script"
check "... and in force before the first page loads" \
  bash -c "tr -d '\r' <'$logs/stderr' | grep -xE 'fake runtime: (document script ready|navigate .*)' | head -n1 | grep -qxF 'fake runtime: document script ready'"
check "the command channel listens for web messages" has "web message handler"
check "a link to another site is cancelled" has "navigation https://elsewhere.example/ cancelled"
check "a path, query and fragment on the service's host go ahead" \
  has "navigation ${start}dashboard/laser?bridge=installed#x allowed"
check "plain http on the service's host is cancelled" has "navigation http://$host/ cancelled"
check "a cancelled link still reaches its server, as documented (cookies included)" \
  has "request sent anyway https://elsewhere.example/"
check "... and ends as cancelled, the page left as it was" \
  has "NavigationCompleted https://elsewhere.example/ (id 2) IsSuccess 0, OPERATION_CANCELED; source $start"
moved=$(id_of "${start}moved" 0)
check "a redirect off the service's host asks again, in the same navigation" \
  has "NavigationStarting https://elsewhere.example/ (id ${moved:-?}, user-initiated 1, redirected 1)"
check "... and is cancelled there" next_to \
  "NavigationStarting https://elsewhere.example/ (id ${moved:-?}, user-initiated 1, redirected 1)" \
  "navigation https://elsewhere.example/ cancelled"
check "... which ends it as cancelled, the source unchanged" has \
  "NavigationCompleted https://elsewhere.example/ (id ${moved:-?}) IsSuccess 0, OPERATION_CANCELED; source ${start}dashboard/laser?bridge=installed#x"
check "a redirect within the service's host goes ahead" \
  has "NavigationCompleted ${start}new (id $(id_of "${start}old" 0)) IsSuccess 1; source ${start}new"
# Every other kind of address a page can send the top level to.
for address in about:blank about:srcdoc 'data:text/html,<p>hello</p>' file:///C:/x \
                'javascript:alert(1)' mailto:a@b tel:+15550100 ms-settings:privacy; do
  check "the top level's $address is cancelled" has "navigation $address cancelled"
done
check "no other application is launched from the top level" \
  bash -c "! grep -qF 'fake runtime: external launch' '$logs/stderr'"
# A fragment and history.pushState: the runtime asks nothing.
for uri in "${start}new#section" "${start}dashboard/state"; do
  check "the same-document navigation to $uri only changes the source" \
    next_to "same-document navigation $uri" "SourceChanged, same document: $uri"
done
check "a frame's link with target=_top meets the filter as the top level's" \
  next_to "a frame's link with target=_top" \
  "NavigationStarting https://elsewhere.example/top (id $(id_of https://elsewhere.example/top 0), user-initiated 1, redirected 0)"
check "... and is cancelled" has "navigation https://elsewhere.example/top cancelled"
# Frames inside the page are the page's business; only the top level is filtered.
check "a frame of another site is not put to the filter" \
  has "frame navigation https://elsewhere.example/frame unguarded"
check "a frame on the service's host is not put to it either" has "frame navigation ${start}frame unguarded"
# Frames' external schemes are left to the runtime's own dialog.
check "a frame may ask, with its user's gesture, to open another application (the runtime's dialog)" \
  has "launch dialog shown for a frame's ms-settings:privacy"
check "messages that other programs post to the window were sent" has "foreign messages posted"
check "a refused new window opens nothing" has "new window https://elsewhere.example/popup handled"
check "... and loads nothing" bash -c "! grep -qF 'navigate https://elsewhere.example/popup' '$logs/stderr'"
check "an admitted new window opens nothing either" has "new window ${start}opened handled"
check "... and loads in this window" has "navigate ${start}opened"
# Every way a page or its user asks for a new window.
for target in https://elsewhere.example/popup https://elsewhere.example/blank "${start}ctrl-click" \
              https://elsewhere.example/middle "${start}context-menu" about:blank \
              file:///C:/Users/x/report.pdf; do
  check "a new window for $target is handled" has "new window $target handled"
done
check "no popup opens" bash -c "! grep -qF 'fake runtime: popup opened' '$logs/stderr'"
check "the client loads the start address and admitted new-window targets, nothing else" \
  test "$(lines navigate | sort | tr '\n' ' ')" = "$(printf '%s\n' "$start" "${start}context-menu" "${start}ctrl-click" "${start}opened" | sort | tr '\n' ' ')"
check "the page's renderer exits once, and the client reloads" wait_for reload_done
reloaded=$(after_reload | sed -nE '1s/^fake runtime: NavigationStarting (.*) \(id [0-9]+, user-initiated 1, redirected 0\)$/\1/p')
check "... the page's address, on the service's host (${reloaded:-none})" \
  test -n "$reloaded" -a "${reloaded#"$start"}" != "$reloaded"
check "... which the filter allows, and it completes" \
  test "$(after_reload | sed -n 2,3p | sed -E 's/ \(id [0-9]+\)//' | tr '\n' '|')" = \
  "fake runtime: navigation $reloaded allowed|fake runtime: NavigationCompleted $reloaded IsSuccess 1; source $reloaded|"
check "every navigation the client starts is allowed and completes" every_navigate_completes
check "the page's source never leaves https on the service's host" test -z "$(
  { lines SourceChanged; lines 'SourceChanged, same document:'; lines NavigationCompleted | sed 's/.*; source //'; } | off_host)"
check "nothing loads at the top level that the filter refuses" test -z "$(lines ContentLoading | off_host)"
check "the launch page is answered" has "resource https://app.localhost/ answered"
check "... 200, with the whole page" has "response 200 OK, 243 bytes"
check "... as HTML" bash -c "tr -d '\r' <'$logs/stderr' | grep -qxF 'Content-Type: text/html; charset=utf-8'"
check "... under the policy" \
  bash -c "tr -d '\r' <'$logs/stderr' | grep -qE \"^Content-Security-Policy: default-src 'self' $origin; connect-src .*http://127.0.0.1:24892\""
check "other origins go to the network" \
  has "resource https://elsewhere.example/script.js left to the network"
# As on the other engine: a certificate that cannot be verified fails the
# load, the service's own page included; no warning page to click through.
check "a page whose certificate cannot be verified is not shown" \
  has "unverified certificate $start: the load was cancelled"
check "... nor a frame's" has "unverified certificate https://elsewhere.example/frame: the load was cancelled"

# The log as it stands once the series is through, read by the checks below.
tr -d '\r' <"$logs/stderr" >"$logs/seen"
seen() { grep -xF "fake runtime: $1" "$logs/seen" >/dev/null; }
line_of() { grep -nxE "fake runtime: $1" "$logs/seen" | sed -n '1s/:.*//p'; }

# Requests reach the shell only through a filter added before them; the
# filter, a wildcard over the whole address, must not take hosts that only
# look like the application's own.
check "the resource filter is added before the first page loads" \
  test "$(line_of 'resource filter https://app\.localhost/\* from every source')" -lt "$(line_of 'navigate .*')"
while IFS='|' read -r uri offered; do
  check "$uri: $offered" seen "resource $uri $offered"
done <<'TABLE'
https://app.localhost/|offered
https://app.localhost/assets/missing.json|offered
https://app.localhost/?from=worker|offered
https://elsewhere.example/script.js|not offered
https://app.localhost.evil/|not offered
https://app.localhost:444/|not offered
https://evil.example/?https://app.localhost/|not offered
https://аpp.localhost/|not offered
TABLE
check "a missing file is answered 404" seen "response 404 Not Found, 9 bytes"
check "the service worker's request is answered" seen "resource https://app.localhost/?from=worker answered"
check "every answer's content reads from another thread" \
  bash -c "! grep -qE '^fake runtime: response content (unreadable|not read)' '$logs/seen'"
check "every header line is \"Name: value\"" \
  bash -c "! grep -qF 'fake runtime: a header line that is no' '$logs/seen'"
check "header lines are delimited by a newline alone, as documented" \
  bash -c "! grep -qF 'fake runtime: header lines end in CR LF' '$logs/seen'"

# Web messages from the top-level document: from the service, from the
# application's own page and from look-alikes, and malformed calls.
# refused LABEL REPLY: while the shell handled the message it posted this
# reply as a string and did nothing else the stand-in sees; the reply was
# then delivered.
refused() {
  LABEL=$1 REPLY=$2 awk '
    BEGIN { from = "fake runtime: message " ENVIRON["LABEL"] " from " }
    $0 == "fake runtime: message " ENVIRON["LABEL"] " handled" { inside = 0 }
    inside { if ($0 == "fake runtime: reply to " ENVIRON["LABEL"] ", as a string: " ENVIRON["REPLY"]) replied++; else other++ }
    index($0, from) == 1 { inside = 1 }
    $0 == "fake runtime: reply to " ENVIRON["LABEL"] " delivered" { delivered++ }
    END { exit !(replied == 1 && other == 0 && delivered == 1) }' "$logs/seen"
}
while IFS= read -r row; do
  check "message $row" refused "${row%%|*}" "${row#*|}"
done <<'TABLE'
service-call|{"callback":1,"ok":false,"error":"Command window|close not allowed by ACL"}
not-a-string|{"ok":false,"error":"invalid command message: expected '{' at byte 0"}
app-page-call|{"callback":3,"ok":false,"error":"Command window|set_title not allowed by ACL"}
app-command-from-app-page|{"callback":4,"ok":false,"error":"Command greet not found"}
app-command-from-service|{"callback":5,"ok":false,"error":"Command greet not allowed by ACL"}
app-command-from-app-lookalike-host|{"callback":6,"ok":false,"error":"Command greet not allowed by ACL"}
app-command-from-app-lookalike-port|{"callback":7,"ok":false,"error":"Command greet not allowed by ACL"}
app-command-from-app-in-query|{"callback":8,"ok":false,"error":"Command greet not allowed by ACL"}
app-command-from-app-as-user|{"callback":9,"ok":false,"error":"Command greet not allowed by ACL"}
cmd-twice|{"callback":10,"ok":false,"error":"invalid command message: \"cmd\" given twice"}
unknown-field|{"callback":11,"ok":false,"error":"invalid command message: unknown field \"__proto__\""}
callback-too-large|{"ok":false,"error":"invalid command message: \"callback\" is not a callback id: number out of range: 9007199254740992"}
text-after|{"callback":12,"ok":false,"error":"invalid command message: text after the message"}
too-long|{"ok":false,"error":"invalid command message: longer than 1048576 bytes"}
too-deep|{"callback":15,"ok":false,"error":"invalid command message: nested too deeply at byte 103"}
lone-surrogate|{"callback":16,"ok":false,"error":"Command � not allowed by ACL"}
not-an-object|{"ok":false,"error":"invalid command message: expected '{' at byte 0"}
empty|{"ok":false,"error":"invalid command message: expected '{' at byte 0"}
TABLE
check "no reply outside a message handler, none as JSON" \
  bash -c "! grep -qE '^fake runtime: reply (outside|to .*, as JSON)' '$logs/seen'"
# The runtime delivers a reply later, and drops it when a navigation comes
# first: a reply never reaches the page after the one that asked.
check "a reply that a navigation overtook is discarded" \
  seen "reply to overtaken discarded: a navigation came first"
check "window.close() from the page is answered" seen "window.close() from the page, answered"
check "... and leaves the window and its web view" bash -c "! grep -qF 'fake runtime: controller closed' '$logs/seen'"

# What the shell asks of the runtime, pinned: a change here is deliberate.
check "the only setting changed is the developer tools" \
  test "$(sed -n 's/^fake runtime: settings: //p' "$logs/seen" | sort -u | paste -sd' ')" = "put_AreDevToolsEnabled FALSE"
check "the event handlers are those for navigations, new windows, requests, messages, failures, certificate errors and close requests" \
  test "$(sed -n 's/^fake runtime: event handler //p' "$logs/seen" | sort -u | paste -sd' ')" = \
  "NavigationStarting NewWindowRequested ProcessFailed ServerCertificateErrorDetected WebMessageReceived WebResourceRequested WindowCloseRequested"
check "nothing is called that the stand-in does not model" \
  bash -c "! grep -qE '^fake runtime: unmodelled' '$logs/stderr'"

window=$(window '^Dromik$')
check "the window \"Dromik\" is shown" test -n "$window"
if [ -n "$window" ]; then
  xprop -id "$window" -notype 32c _NET_WM_ICON >"$logs/icon" 2>&1 || true
  check "the window's icon is the 16-pixel artwork" /usr/bin/python3 - "$logs/icon" "$icon" <<'PY'
import subprocess, sys
numbers = [int(n) for n in open(sys.argv[1]).read().split("=", 1)[1].replace(" ", "").split(",")]
rgba = subprocess.check_output(["convert", sys.argv[2], "-depth", "8", "rgba:-"])
argb = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
        for i in range(0, len(rgba), 4)]
sys.exit(0 if numbers == [16, 16] + argb else 1)
PY
  # Minimised, the web view is hidden; restored, shown again at its size.
  xdotool windowminimize --sync "$window" >/dev/null 2>&1 || true
  hidden() { has hidden; }
  check "minimising the window hides the web view" wait_for hidden
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  after_hidden() { log | sed -n '/^fake runtime: hidden$/,$p'; }
  restored() { after_hidden | grep -xF 'fake runtime: bounds 1440 x 960' >/dev/null; }
  check "restoring it shows the web view again at 1440 x 960" wait_for restored
  check "... and makes it visible" grep -qxF 'fake runtime: visible' <(after_hidden)
  # Dragging the frame smaller stops at the minimum client area.
  xdotool windowsize "$window" 600 400
  sleep 1
  last=$(log | grep -E '^fake runtime: bounds ' | tail -n1)
  read -r width height < <(sed -E 's/^fake runtime: bounds ([0-9]+) x ([0-9]+)$/\1 \2/' <<<"$last")
  check "the client area stays at least 1024 x 720 ($last)" \
    test "$width" -ge 1024 -a "$height" -ge 720
  press "$window" alt+F4
fi

wait_client_exit
check "closing the window closes the web view" has "controller closed"
check "... while the window and the web view's own window still exist" \
  has "at Close the parent window exists, the web view's window exists"
stand_in_checks_at_end "$logs/stderr"
check "closing the window ends the process with 0 (got $status)" test "$status" = 0
check "nothing reported" bash -c "! grep -v '^fake runtime: ' '$logs/stderr' | grep -qE 'error|failed'"

finish "$logs/stderr"
