#!/usr/bin/env bash
# The one Wine set-up of this build tree: a private prefix, its environment,
# and a boot done once and reused.
#
#   wine-run.sh PROGRAM [ARGUMENT...]  runs PROGRAM under Wine in the prefix
#   wine-run.sh --env                  sets the prefix up, then prints the Wine
#                                      environment as NAME=value lines, for the
#                                      test harnesses that start Wine programs
#                                      themselves (through tests/e2e/wine_prefix.sh,
#                                      which both harnesses call)
#
# The prefix is $DROMIK_WINEPREFIX (default: one a user). Wine runs in the
# locale $DROMIK_WINE_LANG (default C.UTF-8), made here with localedef when
# the system lacks it, and a booted prefix names its user's profile folder
# after $DROMIK_WINE_USER (default: $USER). A prefix is booted
# (about 12 s), or, when $DROMIK_WINE_TEMPLATE names another prefix, copied
# from that one (about 1 s), which is then booted first. A lock keeps parallel
# tests from setting one prefix up twice.
set -euo pipefail
prefix=${DROMIK_WINEPREFIX:-${TMPDIR:-/tmp}/dromik-wine-$(id -u)}
template=${DROMIK_WINE_TEMPLATE-}
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=" LANG=${DROMIK_WINE_LANG:-C.UTF-8}
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 USER=${DROMIK_WINE_USER:-${USER:-$(id -un)}}
mkdir -p "$(dirname "$prefix")"

# Wine names files in the locale's character set: in a locale the C library
# does not have, that is ASCII, and a Cyrillic profile folder cannot be named.
if ! LC_ALL=$LANG locale charmap 2>/dev/null | grep -qx UTF-8; then
  export LOCPATH=$(dirname "$prefix")/locales
  (
    flock 9
    if [ ! -d "$LOCPATH/$LANG" ]; then
      mkdir -p "$LOCPATH"
      localedef -i "${LANG%%.*}" -f UTF-8 "$LOCPATH/$LANG"
    fi
  ) 9>"$LOCPATH.lock"
fi
(
  flock 9
  if [ ! -f "$prefix/.booted" ]; then
    rm -rf "$prefix"
    if [ -n "$template" ] && [ "$template" != "$prefix" ]; then
      DROMIK_WINEPREFIX=$template DROMIK_WINE_TEMPLATE='' "$0" --env >/dev/null
      cp -a "$template" "$prefix"
    else
      wineboot --init >/dev/null 2>&1
      # A crash would otherwise wait forever on a dialog.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      wineserver -w
      # The user's Desktop, Documents and the like are links to the Unix home
      # folder: made folders of the prefix, so that nothing run here writes
      # outside it.
      find "$prefix/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while IFS= read -r link; do
        rm "$link" && mkdir "$link"
      done
      touch "$prefix/.booted"
    fi
  fi
) 9>"$prefix.lock"

if [ "${1-}" = --env ]; then
  for name in WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES LANG LOCPATH USER DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE; do
    [ -n "${!name+set}" ] || continue
    printf '%s=%s\n' "$name" "${!name}"
  done
  exit
fi
exec wine "$@"
