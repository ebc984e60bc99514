#!/usr/bin/env bash
# wine_loader_oracle_test.sh CLIENT_EXE PROBE_EXE OFFICIAL_LOADER_DLL FAKE_RUNTIME_DLL WINE_RUN WORKDIR
# Our runtime lookup against the official loader of the WebView2 SDK, under
# Wine, over one table of machine states. For each state the official loader
# (driven by PROBE_EXE, with no options of its own) and the client each start
# the stand-in runtime, which records what it receives; both must load the
# same runtime file (or none), as the same runtime type, with the same
# browsing-data folder override and the same extra browser arguments. A row
# where ours differs on purpose says so, with the reason. Not compared: the
# options object. Ours always hands one, whose TargetCompatibleBrowserVersion
# is 86.0.616.0, the oldest runtime our declarations need; the official loader
# passes on the application's (the SDK's helper sets the SDK's own runtime
# version there) or, as for this probe, none. The stand-in fails
# environment creation, so each start ends at once. Needs with-display.sh.
set -euo pipefail

exe=$1 probe=$2 official=$3 fake=$4 wine_run=$5 work=$6
source "$(dirname "$0")/../e2e/wine_prefix.sh"

export WINEDEBUG=-all,+msgbox
wine_private_prefix "$wine_run" "$work" loader-oracle
client=
wine_test_cleanup() { if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi; }

cp "$official" "$prefix/drive_c/WebView2Loader.dll"
cp "$probe" "$prefix/drive_c/official_loader_probe.exe"
install() {  # install FOLDER_UNDER_C
  mkdir -p "$prefix/drive_c/$1/EBWebView/x64"
  cp "$fake" "$prefix/drive_c/$1/EBWebView/x64/EmbeddedBrowserWebView.dll"
}
install machine/130.0.2849.80
install user/131.0.2903.70
install beta/131.0.2903.9
install dev/132.0.2917.0
install canary/133.0.2950.0
install old/85.0.564.40
install fixed
mkdir -p "$prefix/drive_c/gone/129.0.2792.79"

guid_stable='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
guid_beta='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}'
guid_dev='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}'
guid_canary='{65C35B14-6C1D-4122-AC46-7148CC9D6497}'
machine='HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\EdgeUpdate\ClientState'
user='HKEY_CURRENT_USER\Software\Microsoft\EdgeUpdate\ClientState'
policy_machine='HKEY_LOCAL_MACHINE\Software\Policies\Microsoft\Edge\WebView2'
policy_user='HKEY_CURRENT_USER\Software\Policies\Microsoft\Edge\WebView2'

# A .reg file's text value.
sz() { printf '"%s"="%s"' "$1" "${2//\\/\\\\}"; }

# state ROW: the registry of that row, after removing every other row's keys.
state() {
  {
    echo 'Windows Registry Editor Version 5.00'
    for key in "$machine" "$user" "$policy_machine" "$policy_user"; do echo; echo "[-$key]"; done
    case $1 in
      machine) printf '\n[%s\\%s]\n%s\n' "$machine" "$guid_stable" "$(sz EBWebView 'C:\machine\130.0.2849.80')" ;;
      user) printf '\n[%s\\%s]\n%s\n' "$user" "$guid_stable" "$(sz EBWebView 'C:\user\131.0.2903.70')" ;;
      both)
        printf '\n[%s\\%s]\n%s\n' "$machine" "$guid_stable" "$(sz EBWebView 'C:\machine\130.0.2849.80')"
        printf '\n[%s\\%s]\n%s\n' "$user" "$guid_stable" "$(sz EBWebView 'C:\user\131.0.2903.70')" ;;
      beta) printf '\n[%s\\%s]\n%s\n' "$user" "$guid_beta" "$(sz EBWebView 'C:\beta\131.0.2903.9')" ;;
      dev) printf '\n[%s\\%s]\n%s\n' "$machine" "$guid_dev" "$(sz EBWebView 'C:\dev\132.0.2917.0')" ;;
      canary) printf '\n[%s\\%s]\n%s\n' "$user" "$guid_canary" "$(sz EBWebView 'C:\canary\133.0.2950.0')" ;;
      stable-and-canary|channel-variable|channel-policy-machine|channel-policy-user)
        printf '\n[%s\\%s]\n%s\n' "$machine" "$guid_stable" "$(sz EBWebView 'C:\machine\130.0.2849.80')"
        printf '\n[%s\\%s]\n%s\n' "$user" "$guid_canary" "$(sz EBWebView 'C:\canary\133.0.2950.0')" ;;&
      channel-policy-machine)
        printf '\n[%s\\ReleaseChannelPreference]\n%s\n' "$policy_machine" "$(sz "$app" 1)" ;;
      channel-policy-user)
        printf '\n[%s\\ReleaseChannelPreference]\n%s\n' "$policy_user" "$(sz "$app" 1)" ;;
      gone)
        printf '\n[%s\\%s]\n%s\n' "$machine" "$guid_stable" "$(sz EBWebView 'C:\gone\129.0.2792.79')"
        printf '\n[%s\\%s]\n%s\n' "$user" "$guid_beta" "$(sz EBWebView 'C:\beta\131.0.2903.9')" ;;
      old) printf '\n[%s\\%s]\n%s\n' "$user" "$guid_stable" "$(sz EBWebView 'C:\old\85.0.564.40')" ;;
      old-and-beta)
        printf '\n[%s\\%s]\n%s\n' "$user" "$guid_stable" "$(sz EBWebView 'C:\old\85.0.564.40')"
        printf '\n[%s\\%s]\n%s\n' "$user" "$guid_beta" "$(sz EBWebView 'C:\beta\131.0.2903.9')" ;;
      folder-variable|data-variable|arguments-variable|data-policy-machine|data-policy-user|folder-policy-machine)
        printf '\n[%s\\%s]\n%s\n' "$machine" "$guid_stable" "$(sz EBWebView 'C:\machine\130.0.2849.80')" ;;&
      data-policy-machine)
        printf '\n[%s\\UserDataFolder]\n%s\n' "$policy_machine" "$(sz "$app" 'C:\policy data')" ;;
      data-policy-user)
        printf '\n[%s\\UserDataFolder]\n%s\n' "$policy_user" "$(sz "$app" 'C:\policy data')" ;;
      folder-policy-machine)
        printf '\n[%s\\BrowserExecutableFolder]\n%s\n' "$policy_machine" "$(sz "$app" 'C:\fixed')" ;;
      *) ;;
    esac
  } | sed 's/$/\r/' >"$prefix/drive_c/state.reg"
  wine regedit /S 'C:\state.reg' >/dev/null 2>&1 || true
  # regedit under Wine writes hex(2) values wrongly; reg does not.
  if [ "$1" = expand ]; then
    wine reg add "HKCU\\Software\\Microsoft\\EdgeUpdate\\ClientState\\$guid_stable" /v EBWebView \
      /t REG_EXPAND_SZ /d '%SystemDrive%\user\131.0.2903.70' /f >/dev/null 2>&1
  fi
}

# The variables of a row, for both starts.
variables() {
  case $1 in
    folder-variable) echo 'WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=C:\fixed' ;;
    data-variable) echo 'WEBVIEW2_USER_DATA_FOLDER=C:\variable data' ;;
    arguments-variable) echo 'WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=--lang=ru' ;;
    channel-variable) echo 'WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1' ;;
    *) echo 'DROMIK_NO_OVERRIDE=1' ;;
  esac
}

# What the stand-in recorded in a log: the file, the type, whether the
# browsing-data folder was the application's own, and the extra arguments.
record() {  # record LOG OWN_DATA_FOLDER
  local log loaded type folder arguments
  log=$(tr -d '\r' <"$1")
  loaded=$(sed -n 's/^fake runtime: loaded from //p' <<<"$log" | head -n1)
  if [ -z "$loaded" ]; then echo "none"; return; fi
  type=$(sed -En 's/^fake runtime: flag [0-9]+, type ([0-9]+), .*/\1/p' <<<"$log" | head -n1)
  folder=$(sed -En 's/^fake runtime: flag [0-9]+, type [0-9]+, data folder (.*)$/\1/p' <<<"$log" | head -n1)
  [ "$folder" = "$2" ] && folder="(the application's own)"
  arguments=$(sed -n 's/^fake runtime: option AdditionalBrowserArguments //p' <<<"$log" | head -n1)
  echo "loaded $loaded; type $type; data folder $folder; arguments ${arguments:-(none)}"
}

official_data='C:\official data'
run_official() {  # run_official ROW
  app=official_loader_probe.exe
  state "$1"
  env "$(variables "$1")" FAKE_WEBVIEW2_OUTCOME=80070005 timeout 60 \
    wine 'C:\official_loader_probe.exe' 'C:\WebView2Loader.dll' "$official_data" \
    >"$logs/$1.official.out" 2>"$logs/$1.official.err" || true
  cat "$logs/$1.official.out" >>"$logs/$1.official.err"
  record "$logs/$1.official.err" "$official_data"
}
run_ours() {  # run_ours ROW: a missing runtime brings the dialog, which ends the start
  app=dromik_desktop.exe
  state "$1"
  env "$(variables "$1")" FAKE_WEBVIEW2_OUTCOME=80070005 wine "$exe" \
    >"$logs/$1.ours.out" 2>"$logs/$1.ours.err" &
  client=$!
  for _ in $(seq 600); do
    kill -0 "$client" 2>/dev/null || break
    grep -qF MSGBOX_OnInit "$logs/$1.ours.err" && break
    sleep 0.1
  done
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  client=
  wineserver -k 2>/dev/null || true
  local own
  own=$(tr -d '\r' <"$logs/$1.ours.err" |
    sed -En 's/^fake runtime: flag [0-9]+, type [0-9]+, data folder (.*\\com\.dromik\.desktop)$/\1/p' | head -n1)
  record "$logs/$1.ours.err" "$own"
}

# ROW|what ours does differently and why (empty: the same). Under Wine the
# official loader acts on the machine's policies, but on neither the WEBVIEW2_*
# variables nor the user's policies, though it names the variables; Microsoft
# documents both for administrators, and ours obeys them as documented. It
# also passes over a REG_EXPAND_SZ record, which ours reads expanded, since a
# deployment tool may write one; its runtime is as usable as any other.
ignored="the official loader does not act on this override under Wine; ours follows its documentation"
rows=(
  "machine|"
  "user|"
  "both|"
  "beta|"
  "dev|"
  "canary|"
  "stable-and-canary|"
  "gone|"
  "old|"
  "old-and-beta|"
  "expand|ours reads a REG_EXPAND_SZ record expanded; the official loader passes it over"
  "folder-variable|$ignored"
  "data-variable|$ignored"
  "arguments-variable|"
  "channel-variable|$ignored"
  "channel-policy-machine|"
  "channel-policy-user|$ignored"
  "data-policy-machine|"
  "data-policy-user|$ignored"
  "folder-policy-machine|"
  "nothing|"
)
for row in "${rows[@]}"; do
  name=${row%%|*} difference=${row#*|}
  theirs=$(run_official "$name")
  ours=$(run_ours "$name")
  echo "$name: official: $theirs"
  echo "$name: ours:     $ours"
  if [ -n "$difference" ]; then
    check "$name: differs on purpose ($difference)" test "$theirs" != "$ours"
  else
    check "$name: the same choice and the same hand-over" test "$theirs" = "$ours"
  fi
done

if [ "$failures" -ne 0 ]; then
  for f in "$logs"/*.err; do echo "--- $f:"; tr -d '\r' <"$f"; done
  exit 1
fi
