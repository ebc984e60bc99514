#!/usr/bin/env bash
# wine_loader_oracle_test.sh
# Our runtime lookup against the official loader of the WebView2 SDK, under
# Wine, over one table of machine states, each at the integrity level the
# choice depends on. For each state the official loader (driven by the
# official probe, with no options of its own) and ours each start the
# stand-in runtime, which records what it receives; both must load the same
# runtime file (or none), as the same runtime type, with the same
# browsing-data folder override and the same extra browser arguments.
#
# Levels. An ordinary process runs at Medium, an elevated one at High; the
# official loader obeys no WEBVIEW2_* variable and no per-user policy at High.
# Wine starts every process at High and cannot lower a token's label, so each
# probe answers the integrity query itself (tests/sdk/integrity_hook.hpp): at
# Medium, our probe (the client's own lookup and environment creation,
# copied in under the client's name) meets the official loader told Medium;
# at High, the client itself, as Wine starts it, meets the official loader
# told High. Everything else both read is the real prefix.
#
# Not compared: the options object. Ours always hands one, whose
# TargetCompatibleBrowserVersion is 86.0.616.0, the oldest runtime our
# declarations need; the official loader passes on the application's or, as
# for this probe, none. The stand-in fails environment creation, so each start
# ends at once. The test helper holds a file open for the "held" state.
#
# Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe), DROMIK_TEST_OFFICIAL_PROBE
# and DROMIK_TEST_OUR_PROBE (the two probes), DROMIK_TEST_RUNTIME_CHECK
# (runtime_check.exe), DROMIK_TEST_OFFICIAL_LOADER (the SDK's
# WebView2Loader.dll), DROMIK_TEST_HELPER (wine_installer_helper.exe),
# DROMIK_TEST_FAKE_RUNTIME and the harness's own (tests/e2e/wine_harness.sh).
# Needs with-display.sh.
set -euo pipefail
source "$(dirname "$0")/../e2e/wine_harness.sh"

exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}
official_probe=${DROMIK_TEST_OFFICIAL_PROBE:?official_loader_probe.exe}
our_probe=${DROMIK_TEST_OUR_PROBE:?our_loader_probe.exe}
runtime_check=${DROMIK_TEST_RUNTIME_CHECK:?runtime_check.exe}
official=${DROMIK_TEST_OFFICIAL_LOADER:?WebView2Loader.dll of the SDK}
helper=${DROMIK_TEST_HELPER:?wine_installer_helper.exe}

export WINEDEBUG=-all,+msgbox
wine_private_prefix loader-oracle
holder=
wine_test_cleanup() { if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi; }

# Both probes in one folder, so that a relative runtime folder means the same
# to both; ours under the client's name, so that the client's policies apply.
mkdir -p "$prefix/drive_c/probe"
cp "$official" "$prefix/drive_c/probe/WebView2Loader.dll"
cp "$official_probe" "$prefix/drive_c/probe/official_loader_probe.exe"
cp "$our_probe" "$prefix/drive_c/probe/dromik_desktop.exe"
cp "$helper" "$prefix/drive_c/probe/helper.exe"
cp "$runtime_check" "$prefix/drive_c/probe/runtime_check.exe"
for folder in machine/130.0.2849.80 machine/129.0.2792.79 user/131.0.2903.70 beta/131.0.2903.9 \
  dev/132.0.2917.0 canary/133.0.2950.0 internal/134.0.3000.0 old/85.0.564.40 suffix/130.0.2849.80-old \
  fixed probe/runtime; do
  stand_in_runtime_at "$folder"
done
mkdir -p "$prefix/drive_c/gone/129.0.2792.79"

guid_stable=$stable_channel
guid_beta='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}'
guid_dev='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}'
guid_canary='{65C35B14-6C1D-4122-AC46-7148CC9D6497}'
guid_internal='{BE59E8FD-089A-411B-A3B0-051D9E417818}'
# The machine's records as a 32-bit program sees them (reg's /reg:32).
machine='HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\EdgeUpdate\ClientState'
user="HKEY_CURRENT_USER\\$runtime_records"
policy_machine='HKEY_LOCAL_MACHINE\Software\Policies\Microsoft\Edge\WebView2'
policy_user='HKEY_CURRENT_USER\Software\Policies\Microsoft\Edge\WebView2'
apps=(official_loader_probe.exe dromik_desktop.exe)

# .reg lines: a text value, an installation record, a policy value. A policy
# value named "app" is written for both probes; "@" is the key's default.
sz() { printf '"%s"="%s"' "$1" "${2//\\/\\\\}"; }
rec() { printf '\n[%s\\%s]\n%s\n' "$1" "$2" "$(sz EBWebView "$3")"; }
pol() {  # pol ROOT KEY NAME DATA [dword]
  local names=("$3") name
  [ "$3" = app ] && names=("${apps[@]}")
  printf '\n[%s\\%s]\n' "$1" "$2"
  for name in "${names[@]}"; do
    if [ -n "${5-}" ]; then
      [ "$name" = @ ] && printf '@=dword:%08x\n' "$4" || printf '"%s"=dword:%08x\n' "$name" "$4"
    else
      [ "$name" = @ ] && printf '@="%s"\n' "${4//\\/\\\\}" || printf '%s\n' "$(sz "$name" "$4")"
    fi
  done
}
m_stable() { rec "$machine" "$guid_stable" 'C:\machine\130.0.2849.80'; }
u_stable() { rec "$user" "$guid_stable" 'C:\user\131.0.2903.70'; }
u_beta() { rec "$user" "$guid_beta" 'C:\beta\131.0.2903.9'; }
u_canary() { rec "$user" "$guid_canary" 'C:\canary\133.0.2950.0'; }
u_internal() { rec "$user" "$guid_internal" 'C:\internal\134.0.3000.0'; }

# state ROW: the registry of that row, after removing every other row's keys.
state() {
  {
    echo 'Windows Registry Editor Version 5.00'
    for key in "$machine" "$user" "$policy_machine" "$policy_user"; do echo; echo "[-$key]"; done
    case $1 in
      machine|held-machine-dll) m_stable ;;&
      held-machine-dll) u_stable ;;
      user) u_stable ;;
      both) m_stable; u_stable ;;
      beta) u_beta ;;
      dev) rec "$machine" "$guid_dev" 'C:\dev\132.0.2917.0' ;;
      canary) u_canary ;;
      internal) u_internal ;;
      internal-after-canary) u_internal; u_canary ;;
      stable-and-canary|channel-variable|channel-policy-machine|channel-policy-user|search-kind-*)
        m_stable; u_canary; u_internal ;;&
      channel-policy-machine) pol "$policy_machine" ReleaseChannelPreference app 1 ;;
      channel-policy-user) pol "$policy_user" ReleaseChannelPreference '*' 1 dword ;;
      search-kind-policy) pol "$policy_machine" ChannelSearchKind @ 1 dword ;;
      release-channels-*) m_stable; u_beta ;;&
      release-channels-policy) pol "$policy_machine" ReleaseChannels '*' '1' ;;
      release-channels-policy-dword) pol "$policy_machine" ReleaseChannels app 1 dword ;;
      gone) rec "$machine" "$guid_stable" 'C:\gone\129.0.2792.79'; u_beta ;;
      old) rec "$user" "$guid_stable" 'C:\old\85.0.564.40' ;;
      old-and-beta) rec "$user" "$guid_stable" 'C:\old\85.0.564.40'; u_beta ;;
      suffix) rec "$machine" "$guid_stable" 'C:\suffix\130.0.2849.80-old' ;;
      trailing-separator) rec "$machine" "$guid_stable" 'C:\machine\130.0.2849.80\' ;;
      folder-*|data-*|arguments-variable|downgrade*) m_stable ;;&
      data-policy-machine|data-variable-and-machine-policy)
        pol "$policy_machine" UserDataFolder app 'C:\policy data' ;;
      data-policy-user) pol "$policy_user" UserDataFolder app 'C:\policy data' ;;
      data-policy-default) pol "$policy_user" UserDataFolder @ 'C:\default data'
        pol "$policy_user" UserDataFolder app 'C:\policy data' ;;
      data-policy-every-app) pol "$policy_machine" UserDataFolder '*' 'C:\policy data' ;;
      folder-policy-machine) pol "$policy_machine" BrowserExecutableFolder app 'C:\fixed' ;;
      folder-policy-default) pol "$policy_machine" BrowserExecutableFolder @ 'C:\fixed'
        pol "$policy_machine" BrowserExecutableFolder '*' 'C:\machine\130.0.2849.80' ;;
      folder-policy-relative) pol "$policy_machine" BrowserExecutableFolder app 'runtime' ;;
      downgrade) pol "$policy_machine" DowngradeVersion app '129.0.2792.79' ;;
      downgrade-folder-gone) pol "$policy_machine" DowngradeVersion app '128.0.2739.42' ;;
      *) ;;
    esac
  } | sed 's/$/\r/' >"$prefix/drive_c/state.reg"
  wine regedit /S 'C:\state.reg' >/dev/null 2>&1 || true
  # regedit under Wine writes hex(2) values wrongly; reg does not.
  if [ "$1" = expand ]; then
    wine reg add "HKCU\\$runtime_records\\$guid_stable" /v EBWebView \
      /t REG_EXPAND_SZ /d '%SystemDrive%\user\131.0.2903.70' /f >/dev/null 2>&1
  fi
}

# The variables of a row, for both starts, one a line.
variables() {
  case $1 in
    folder-variable) echo 'WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=C:\fixed' ;;
    data-variable*) echo 'WEBVIEW2_USER_DATA_FOLDER=C:\variable data' ;;
    arguments-variable) echo 'WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=--lang=ru' ;;
    channel-variable) echo 'WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1' ;;
    search-kind-variable) echo 'WEBVIEW2_CHANNEL_SEARCH_KIND=1' ;;
    search-kind-over-preference) printf '%s\n' 'WEBVIEW2_CHANNEL_SEARCH_KIND=0' 'WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1' ;;
    release-channels-variable) echo 'WEBVIEW2_RELEASE_CHANNELS=1' ;;
    release-channels-none) echo 'WEBVIEW2_RELEASE_CHANNELS=3' ;;
    release-channels-void) echo 'WEBVIEW2_RELEASE_CHANNELS=1;3' ;;
    *) echo 'DROMIK_NO_OVERRIDE=1' ;;
  esac
}

# first REGEX LOG: the first group of the first line of LOG (carriage returns
# dropped) that REGEX matches; nothing when none does. Read by the shell
# itself: a row has up to four records, each read several times.
first() {
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line//$'\r'/}
    if [[ $line =~ $1 ]]; then printf '%s\n' "${BASH_REMATCH[1]}"; return; fi
  done <"$2"
}

# What the stand-in recorded in a log: the file, the type, whether the
# browsing-data folder was the application's own, and the extra arguments.
record() {  # record LOG OWN_DATA_FOLDER
  local loaded type folder arguments
  loaded=$(first '^fake runtime: loaded from (.*)' "$1")
  if [ -z "$loaded" ]; then echo "none"; return; fi
  type=$(first '^fake runtime: flag [0-9]+, type ([0-9]+), ' "$1")
  folder=$(first '^fake runtime: flag [0-9]+, type [0-9]+, data folder (.*)$' "$1")
  [ "$folder" = "$2" ] && folder="(the application's own)"
  arguments=$(first '^fake runtime: option AdditionalBrowserArguments (.*)' "$1")
  echo "loaded $loaded; type $type; data folder $folder; arguments ${arguments:-(none)}"
}

# Every start of a row reads the same machine state and writes logs of its
# own, so all of them run side by side: both loaders at each level, and the
# setup's runtime check. Each start_* puts its process in the background;
# settle waits for all of them, in this shell, before the records are read.
official_data='C:\official data'
our_data='C:\our data'
declare -A official_pid ours_pid
check_pid=
start_official() {  # start_official ROW LEVEL
  local out=$logs/$1.$2.official settings
  mapfile -t settings < <(variables "$1")
  env "${settings[@]}" FAKE_WEBVIEW2_OUTCOME=80070005 timeout 60 \
    wine 'C:\probe\official_loader_probe.exe' 'C:\probe\WebView2Loader.dll' "$official_data" "$2" \
    >"$out.out" 2>"$out.err" &
  official_pid[$2]=$!
}
# start_ours ROW LEVEL: our probe at Medium, the client itself at High.
start_ours() {
  local out=$logs/$1.$2.ours settings
  local start=(wine 'C:\probe\dromik_desktop.exe' "$our_data" medium)
  [ "$2" = high ] && start=(wine "$exe")
  mapfile -t settings < <(variables "$1")
  env "${settings[@]}" FAKE_WEBVIEW2_OUTCOME=80070005 "${start[@]}" >"$out.out" 2>"$out.err" &
  ours_pid[$2]=$!
}
# The setup package's runtime check, as the setup would run it: it must say
# "found" exactly when the official loader loads a runtime. Wine runs it
# elevated, so it meets the official loader told High.
start_check() {
  timeout 60 wine 'C:\probe\runtime_check.exe' dromik_desktop.exe 'C:\probe' >/dev/null 2>&1 &
  check_pid=$!
}

# settle ROW LEVEL...: every start of the row over. The official probe and the
# check end by themselves; ours ends by itself once the runtime answered, or
# is ended alone once it shows the dialog for a missing runtime (Wine's own
# processes and the server stay up for the next row). Sets "said" to what the
# check said, when it ran: found, none, or its exit status.
settle() {
  local level status
  said=
  for level in "${@:2}"; do
    client=${ours_pid[$level]}
    wait_for grep -qF MSGBOX_OnInit "$logs/$1.$level.ours.err" || true
    kill -KILL "$client" 2>/dev/null || true
    wait "$client" 2>/dev/null || true
    client=
    wait "${official_pid[$level]}" || true
  done
  if [ -n "$check_pid" ]; then
    status=0
    wait "$check_pid" || status=$?
    check_pid=
    case $status in 0) said=found ;; 1) said=none ;; *) said="status $status" ;; esac
  fi
}

official_choice() {  # official_choice ROW LEVEL: the record of a settled start
  local out=$logs/$1.$2.official
  cat "$out.out" >>"$out.err"
  record "$out.err" "$official_data"
}
our_choice() {  # our_choice ROW LEVEL: the record of a settled start
  local out=$logs/$1.$2.ours own=$our_data
  if [ "$2" = high ]; then
    own=$(first '^fake runtime: flag [0-9]+, type [0-9]+, data folder (.*\\com\.dromik\.desktop)$' "$out.err")
  fi
  record "$out.err" "$own"
}

# A DLL held open by another program without sharing, for its row.
hold() {
  wine 'C:\probe\helper.exe' hold 'C:\machine\130.0.2849.80\EBWebView\x64\EmbeddedBrowserWebView.dll' 600000 \
    >"$logs/hold.out" 2>&1 &
  holder=$!
  for _ in $(seq 100); do grep -q held "$logs/hold.out" 2>/dev/null && return 0; sleep 0.1; done
  echo "the runtime DLL could not be held open" >&2
  return 1
}
release() { kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; holder=; }

# ROW|AT MEDIUM|AT HIGH: what the official loader is to choose in each state,
# as text its record must hold: the runtime folder (or "none") and, where the
# row is about it, the browsing-data folder. Every row runs at Medium, the
# ordinary user's level; at High as well where an elevated process decides
# otherwise, or must decide the same.
m='C:\machine\130.0.2849.80' u='C:\user\131.0.2903.70' b='C:\beta\131.0.2903.9'
i='C:\internal\134.0.3000.0' own="data folder (the application's own)"
rows=(
  "machine|$m|$m"
  "user|$u|$u"
  "both|$m|"
  "beta|$b|"
  "dev|C:\\dev\\132.0.2917.0|"
  "canary|C:\\canary\\133.0.2950.0|"
  "internal|$i|$i"
  "internal-after-canary|C:\\canary\\133.0.2950.0|"
  "stable-and-canary|$m|"
  "channel-variable|$i|$m"
  "channel-policy-machine|$i|$i"
  "channel-policy-user|$i|$m"
  "search-kind-variable|$i|$m"
  "search-kind-policy|$i|"
  "search-kind-over-preference|$m|"
  "release-channels-variable|$b|$m"
  "release-channels-none|none|"
  "release-channels-void|$m|"
  "release-channels-policy|$b|$b"
  "release-channels-policy-dword|$m|"
  "gone|$b|"
  "old|none|"
  "old-and-beta|$b|"
  "expand|none|"
  "suffix|C:\\suffix\\130.0.2849.80-old|"
  "trailing-separator|none|"
  "held-machine-dll|$u|$u"
  "folder-variable|C:\\fixed\\EBWebView|$m"
  "folder-policy-machine|C:\\fixed\\EBWebView|"
  "folder-policy-default|C:\\fixed\\EBWebView|C:\\fixed\\EBWebView"
  "folder-policy-relative|C:\\probe\\runtime\\EBWebView|"
  "data-variable|data folder C:\\variable data|$own"
  "data-variable-and-machine-policy|data folder C:\\variable data|data folder C:\\policy data"
  "data-policy-machine|data folder C:\\policy data|"
  "data-policy-user|data folder C:\\policy data|$own"
  "data-policy-default|data folder C:\\default data|"
  "data-policy-every-app|$own|"
  "arguments-variable|$m|"
  "downgrade|C:\\machine\\129.0.2792.79|C:\\machine\\129.0.2792.79"
  "downgrade-folder-gone|$m|"
  "nothing|none|none"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name at_medium at_high <<<"$row"
  state "$name"
  [ "$name" = held-machine-dll ] && hold
  levels=()
  [ -n "$at_medium" ] && levels+=(medium)
  [ -n "$at_high" ] && levels+=(high)
  for level in "${levels[@]}"; do
    start_official "$name" "$level"
    start_ours "$name" "$level"
    [ "$level" = high ] && start_check
  done
  settle "$name" "${levels[@]}"
  [ "$name" = held-machine-dll ] && release
  for level in "${levels[@]}"; do
    expected=$at_medium
    [ "$level" = high ] && expected=$at_high
    theirs=$(official_choice "$name" "$level")
    check "$name at $level: the official loader's choice holds \"$expected\"" \
      grep -qF -- "$expected" <<<"$theirs"
    if [ "$level" = high ]; then
      found=found
      [ "$theirs" = none ] && found=none
      check "$name at $level: the setup's runtime check says $found (it said ${said:-nothing})" \
        test "$said" = "$found"
    fi
    ours=$(our_choice "$name" "$level")
    echo "$name at $level: official: $theirs"
    echo "$name at $level: ours:     $ours"
    check "$name at $level: ours is the same choice and the same hand-over" test "$theirs" = "$ours"
  done
done

finish "$logs"/*.err
