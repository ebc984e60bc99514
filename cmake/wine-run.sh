#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix private to this build tree.
# The prefix is booted once (about 12 s) and reused; a lock keeps parallel
# tests from booting it twice.
set -euo pipefail
prefix=${DROMIK_WINEPREFIX:-${TMPDIR:-/tmp}/dromik-wine-$(id -u)}
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.booted" ]; then
    rm -rf "$prefix"
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.booted"
  fi
) 9>"$prefix.lock"
exec wine "$@"
