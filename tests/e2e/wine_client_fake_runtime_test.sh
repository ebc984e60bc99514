#!/usr/bin/env bash
# wine_client_fake_runtime_test.sh SCOPE
# Installs a stand-in runtime DLL under Wine, recorded where the runtime's
# installer records itself for SCOPE (machine: HKLM in the 32-bit view; user:
# HKCU), and lets it fail environment creation with E_ACCESSDENIED. Checks
# that the client found and loaded it, handed it the browsing-data folder,
# waited for its answer, and then failed the start with that error and exit
# status 101, showing no dialog. Environment: DROMIK_TEST_CLIENT
# (dromik_desktop.exe), DROMIK_TEST_FAKE_RUNTIME and the harness's own
# (wine_harness.sh). Needs a display: run it through with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

scope=${1-}
case $scope in
  machine) record=(HKLM /reg:32) ;;
  user) record=(HKCU) ;;
  *) echo "usage: ${0##*/} machine|user" >&2; exit 2 ;;
esac
exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}

report='error while setting up the application: the WebView2 environment cannot be created: 0x80070005'

export WINEDEBUG=-all,+msgbox
wine_private_prefix "client-fake-runtime-$scope"
stand_in_runtime "${record[@]}"

status=0
FAKE_WEBVIEW2_OUTCOME=80070005 timeout 120 wine "$exe" >"$logs/stdout" 2>"$logs/stderr" || status=$?
stderr=$(tr -d '\r' <"$logs/stderr")

check "the client loaded the runtime found in the $scope record" \
  grep -qxF 'fake runtime: loaded from C:\fake-webview2\130.0.2849.80\EBWebView\x64\EmbeddedBrowserWebView.dll' <<<"$stderr"
check "... as an installed runtime, with options of its own" \
  grep -qxF 'fake runtime: option TargetCompatibleBrowserVersion 86.0.616.0' <<<"$stderr"
check "it handed over the browsing-data folder named by the identifier" \
  grep -qE 'type 0, data folder [A-Z]:\\.*\\AppData\\Local\\com\.dromik\.desktop$' <<<"$stderr"
check "it waited for the runtime's answer" grep -qF 'fake runtime: answering 0x80070005' <<<"$stderr"
check "no dialog: the runtime is there" bash -c "! grep -qF MSGBOX_OnInit '$logs/stderr'"
check "the set-up failure names the runtime's error" grep -qxF "$report" <<<"$stderr"
check "exit status 101 (got $status)" test "$status" = 101

finish "$logs/stderr"
