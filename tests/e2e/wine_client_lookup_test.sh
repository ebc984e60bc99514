#!/usr/bin/env bash
# wine_client_lookup_test.sh
# The runtime lookup under Wine, in one private prefix: the client is started
# once per machine state, on a stand-in runtime that logs what its export
# receives (the file it was loaded from, the runtime type, the browsing-data
# folder, the options) and then fails environment creation with
# E_ACCESSDENIED, so that each start ends at once with exit status 101.
# States: each WEBVIEW2_* environment variable, the machine's and the user's
# policies, a record below the minimum version, and a failed creation that is
# tried once more. Wine starts every process elevated (integrity level High),
# so here the client obeys only the machine's policies, as an elevated client
# must; what an ordinary one obeys is compared with the official loader in
# tests/sdk. Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe),
# DROMIK_TEST_FAKE_RUNTIME and the harness's own (wine_harness.sh). Needs
# with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}

stable="$runtime_records\\$stable_channel"
canary="$runtime_records\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}"
policies='Software\Policies\Microsoft\Edge\WebView2'
dll='EBWebView\x64\EmbeddedBrowserWebView.dll'
default_data='^fake runtime: flag 1, type 0, data folder [A-Z]:\\.*\\AppData\\Local\\com\.dromik\.desktop$'

export WINEDEBUG=-all,+msgbox
wine_private_prefix client-lookup

# Runtimes: a stable one, a canary one, an old one and a fixed-version folder.
stand_in_runtime_at stable/130.0.2849.80
stand_in_runtime_at canary/132.0.2917.0
stand_in_runtime_at old/85.0.564.40
stand_in_runtime_at fixed-runtime

reg() { wine reg "$@" >/dev/null 2>&1; }
reg add "HKCU\\$stable" /v EBWebView /t REG_SZ /d 'C:\stable\130.0.2849.80' /f
reg add "HKCU\\$canary" /v EBWebView /t REG_SZ /d 'C:\canary\132.0.2917.0' /f
wineserver -w

# run NAME [VAR=VALUE...]: one start of the client; its standard error in $log.
run() {
  local name=$1 status=0
  shift
  env "$@" FAKE_WEBVIEW2_OUTCOME=80070005 timeout 120 wine "$exe" \
    >"$logs/$name.out" 2>"$logs/$name.err" || status=$?
  log=$(tr -d '\r' <"$logs/$name.err")
  check "$name: exit status 101 (got $status)" test "$status" = 101
}
has() { grep -qxF "fake runtime: $1" <<<"$log"; }
count() { grep -cxF "fake runtime: $1" <<<"$log" || true; }

run record
check "the per-user stable runtime is loaded" has "loaded from C:\\stable\\130.0.2849.80\\$dll"
check "the installed runtime is type 0, with our browsing-data folder" grep -qE "$default_data" <<<"$log"
check "the options carry the oldest runtime version we need" \
  has "option TargetCompatibleBrowserVersion 86.0.616.0"
check "... no extra arguments" has "option AdditionalBrowserArguments (none)"
check "... and no language of our own" has "option Language (none)"
check "a failed creation is tried once more, on the runtime found again" \
  test "$(count 'answering 0x80070005')" = 2
check "the report names the runtime's error" \
  grep -qxF 'error while setting up the application: the WebView2 environment cannot be created: 0x80070005' <<<"$log"

# Elevated, no variable is obeyed.
stable_loaded="loaded from C:\\stable\\130.0.2849.80\\$dll"
run fixed-by-variable WEBVIEW2_BROWSER_EXECUTABLE_FOLDER='C:\fixed-runtime'
check "elevated: WEBVIEW2_BROWSER_EXECUTABLE_FOLDER is not obeyed" has "$stable_loaded"
run data-by-variable WEBVIEW2_USER_DATA_FOLDER='C:\admin data'
check "elevated: WEBVIEW2_USER_DATA_FOLDER is not obeyed" grep -qE "$default_data" <<<"$log"
run channel-by-variable WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1 WEBVIEW2_RELEASE_CHANNELS=3
check "elevated: the channel variables are not obeyed" has "$stable_loaded"

# The runtime reads this one from the environment it inherits, as it does
# under the official loader, which hands nothing over for it either.
run arguments-by-variable WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS='--lang=ru --disable-gpu'
check "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS are not repeated in the options" \
  has "option AdditionalBrowserArguments (none)"

reg add "HKLM\\$policies\\UserDataFolder" /v dromik_desktop.exe /t REG_EXPAND_SZ /d '%SystemDrive%\policy data' /f
reg add "HKCU\\$policies\\UserDataFolder" /ve /t REG_SZ /d 'C:\user policy data' /f
reg add "HKCU\\$policies\\ReleaseChannelPreference" /v '*' /t REG_DWORD /d 1 /f
wineserver -w
run policies
check "the machine's policy for this application sets the browsing-data folder" \
  has "flag 1, type 0, data folder C:\\policy data"
check "elevated: the user's channel policy is not obeyed" has "$stable_loaded"

run variable-under-policy WEBVIEW2_USER_DATA_FOLDER='C:\variable data'
check "elevated: the machine's policy stands, not the variable" \
  has "flag 1, type 0, data folder C:\\policy data"

reg add "HKLM\\$policies\\BrowserExecutableFolder" /ve /t REG_SZ /d 'C:\fixed-runtime' /f
wineserver -w
run fixed-by-policy
check "the machine's runtime-folder policy (default value) loads the fixed folder" \
  has "loaded from C:\\fixed-runtime\\$dll"
check "... as a fixed-version runtime (type 1)" grep -qE '^fake runtime: flag 1, type 1, ' <<<"$log"

# Nothing but a runtime older than the minimum: no runtime at all. The start
# then meets the missing-runtime dialog; the client waits for it, so it is
# dismissed as a user would.
reg delete "HKCU\\$policies" /f
reg delete "HKCU\\$canary" /f
reg delete "HKLM\\$policies" /f
reg add "HKCU\\$stable" /v EBWebView /t REG_SZ /d 'C:\old\85.0.564.40' /f
wineserver -w
wine "$exe" >"$logs/old.out" 2>"$logs/old.err" &
client=$!
box=$(wait_window '^Dromik$')
check "a runtime below 86.0.616.0 brings the missing-runtime dialog" test -n "$box"
if [ -n "$box" ]; then press "$box" Return; fi
wait_client_exit
log=$(tr -d '\r' <"$logs/old.err")
check "... and ends as a missing runtime: exit status 101 (got $status)" test "$status" = 101
check "... with the missing-runtime report" grep -qxF \
  'error while setting up the application: the Microsoft Edge WebView2 Runtime is not installed' <<<"$log"
check "... never loading the old runtime" bash -c "! grep -qF 'fake runtime:' <<<\"\$1\"" _ "$log"

finish "$logs"/*.err
