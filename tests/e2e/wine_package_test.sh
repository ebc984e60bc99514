#!/usr/bin/env bash
# wine_package_test.sh CASE
# The client's setup package under Wine, one case a run, each in a private
# prefix copied from the booted template:
#   states       one table of states, each run silently in a fresh prefix:
#                the exit status, the disk, the list entry and the shortcut
#   install      silent install twice: files, shortcut, list entry; no box
#   upgrade      the older package, then this one: one entry, browsing data
#                kept; interactively: a downgrade, a reinstall, a folder that
#                cannot be written
#   uninstall    the quiet uninstall command: all gone but the browsing data
#   running      the client runs on the stand-in runtime: silently refused,
#                interactively asked (no folder page: an upgrade stays in
#                place), then replaced and started from the last page
#   interactive  through the pages with no runtime recorded: the notice shows
#   read-only    a read-only client is replaced and removed (as an ordinary user)
#   bootstrapper the package carrying the runtime's bootstrapper (a stand-in):
#                installed, failed, hung, not needed; the notice after it
# Environment: DROMIK_TEST_SETUP (the package), DROMIK_TEST_OLDER_SETUP (a
# package of the same client that calls itself DROMIK_TEST_OLDER_VERSION),
# DROMIK_TEST_BOOTSTRAPPED_SETUP (the package carrying the stand-in
# bootstrapper), DROMIK_TEST_CLIENT (the dromik_desktop.exe they carry), the
# names they were built with (DROMIK_TEST_PRODUCT, DROMIK_TEST_IDENTIFIER,
# DROMIK_TEST_PUBLISHER, DROMIK_TEST_VERSION, DROMIK_SERVICE_ORIGIN),
# DROMIK_TEST_HELPER (wine_installer_helper.exe), DROMIK_TEST_FAKE_RUNTIME,
# the harness's own (wine_harness.sh) and wine-run.sh's locale and user
# (DROMIK_WINE_LANG, DROMIK_WINE_USER). DROMIK_PACKAGE_SCREENSHOTS=<folder>
# keeps a PNG of each page of the interactive case. Needs with-display.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_harness.sh"

case_name=${1:?usage: ${0##*/} CASE}
setup=${DROMIK_TEST_SETUP:?dromik_setup.exe}
older=${DROMIK_TEST_OLDER_SETUP:?an older dromik_setup.exe}
client_exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}
fake=${DROMIK_TEST_FAKE_RUNTIME:?the stand-in runtime DLL}
helper=${DROMIK_TEST_HELPER:?the Windows test helper, wine_installer_helper.exe}
product=${DROMIK_TEST_PRODUCT:?the product name}
identifier=${DROMIK_TEST_IDENTIFIER:?the application identifier}
publisher=${DROMIK_TEST_PUBLISHER:?the publisher}
version=${DROMIK_TEST_VERSION:?the version of the package}
older_version=${DROMIK_TEST_OLDER_VERSION:?the version of the older package}

export WINEDEBUG=-all,+msgbox
title="Установка $product"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entry="$uninstall_key\\$identifier"
runtime_key="HKCU\\$runtime_records\\$stable_channel"
crlf=$'\r\n'
download='https://developer.microsoft.com/microsoft-edge/webview2/'
notice="Для работы $product нужна среда выполнения Microsoft Edge WebView2, а на этом компьютере её нет.$crlf${crlf}Открыть страницу, где её можно скачать? Установка $product продолжится в любом случае."
running_notice="$product сейчас запущен, и заменить его нельзя. Закройте окно $product и повторите попытку; отмена оставит всё как есть."
uninstall_running_notice="$product сейчас запущен, и удалить его нельзя. Закройте окно $product и повторите попытку; отмена оставит всё как есть."
uninstall_cancelled="Удаление $product отменено, ничего не удалено."
busy_notice="Установка или удаление $product уже идёт. Дождитесь, пока оно закончится, и повторите попытку."
upgrade_notice() { echo "Сейчас установлен $product $older_version. Он будет обновлён до версии $version в той же папке «$install_win»; данные входа сохранятся."; }
downgrade_notice() { echo "Сейчас установлена более новая версия $product: $version. Она будет заменена более старой версией $older_version; данные входа сохранятся.$crlf${crlf}Заменить новую версию старой?"; }
same_notice() { echo "$product $version уже установлен в папку «$install_win». Он будет установлен заново; данные входа сохранятся."; }
origin=${DROMIK_SERVICE_ORIGIN:?the service origin the package was built with}

# A fresh prefix and the places in it, in Windows and Unix spelling.
fresh_prefix() {
  wine_private_prefix "package-$case_name${1:+-$1}"
  user=$(prefix_user)
  local_win="C:\\users\\$user\\AppData\\Local"
  local_unix=$prefix/drive_c/users/$user/AppData/Local
  install_win="$local_win\\Programs\\$product"
  install_unix=$local_unix/Programs/$product
  shortcut=$prefix/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/$product.lnk
  desktop_shortcut=$prefix/drive_c/users/$user/Desktop/$product.lnk
  data_unix=$local_unix/$identifier
  temp_unix=$prefix/drive_c/users/$user/Temp
  # The prefix's ANSI code page, in which a shortcut holds its target.
  code_page=cp$(sed -n 's/^"ACP"="\([0-9]*\)"$/\1/p' "$prefix/system.reg")
}
wine_test_cleanup() { if [ -n "${locked:-}" ]; then chattr -i "$locked" 2>/dev/null || true; fi; }

# setup EXE ARG...: runs a package to its end; its exit status in $status,
# 124 when it was still running after 90 s (a page waiting for a user: the
# prefix's programs are ended).
setup() {
  status=0
  timeout -k 5 90 wine "$@" >>"$logs/setup.out" 2>>"$logs/setup.err" || status=$?
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then wineserver -k 2>/dev/null || true; fi
  # Settles the registry for what comes next, unless a client runs on.
  if [ -z "$client" ]; then wineserver -w; fi
}

# setup_line ARGUMENTS: runs the package with this text after its name on
# its command line, as it stands (wine would quote an argument with a space;
# typed in a console, /D= comes unquoted).
setup_line() { setup "$helper" run "\"Z:${setup//\//\\}\" $1"; }

# The text of a registry key as `wine reg export` writes it (exact UTF-16,
# unlike `reg query`), or nothing when the key does not exist.
export_key() {
  rm -f "$logs/export.reg"
  wine reg export "$1" "$logs/export.reg" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$logs/export.reg" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//'
}
reg_escape() { sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"; }

# The list entry, value by value, as an install to FOLDER of VERSION writes it.
expected_entry() {
  local folder=$1 at_version=$2 size
  size=$(( ($(stat -c %s "$install_unix_of/$(basename "$client_exe")") \
         + $(stat -c %s "$install_unix_of/uninstall.exe") + 1023) / 1024 ))
  cat <<EOF
"DisplayIcon"="$(reg_escape "$folder\\$(basename "$client_exe"),0")"
"DisplayName"="$product"
"DisplayVersion"="$at_version"
"EstimatedSize"=dword:$(printf '%08x' "$size")
"InstallDate"="$(date +%Y%m%d)"
"InstallLocation"="$(reg_escape "$folder")"
"NoModify"=dword:00000001
"NoRepair"=dword:00000001
"Publisher"="$publisher"
"QuietUninstallString"="$(reg_escape "\"$folder\\uninstall.exe\" /S _?=$folder")"
"UninstallString"="$(reg_escape "\"$folder\\uninstall.exe\" _?=$folder")"
"URLInfoAbout"="$origin"
EOF
}
# The entry's values but the outermost folder the install made, which only
# the first install into new folders records; the uninstall rows of the
# states table check it by its effect.
entry_values() { export_key "$entry" | grep '^"' | grep -v '^"CreatedFolder"=' || true; }
entry_count() { export_key "$uninstall_key" | grep -cxF "\"DisplayName\"=\"$product\"" || true; }

# installed_as FOLDER_WIN FOLDER_UNIX VERSION: the checks of a complete install.
installed_as() {
  local folder=$1 at_version=$3
  install_unix_of=$2
  check "the client is installed whole" cmp -s "$client_exe" "$install_unix_of/$(basename "$client_exe")"
  check "the folder holds the client and its uninstaller only" \
    test "$(ls -A "$install_unix_of" | sort | tr '\n' ' ')" = "$(basename "$client_exe") uninstall.exe "
  entry_values >"$logs/entry.got"
  expected_entry "$folder" "$at_version" >"$logs/entry.want"
  check "the list entry, value by value, says $at_version" diff "$logs/entry.want" "$logs/entry.got"
  check "one entry in the list (got $(entry_count))" test "$(entry_count)" = 1
  /usr/bin/python3 "$here/read_shortcut.py" "$shortcut" "$code_page" >"$logs/shortcut.json" 2>&1 || true
  check "the shortcut \"$product\" starts the installed client with its icon" /usr/bin/python3 - \
    "$logs/shortcut.json" "$folder\\$(basename "$client_exe")" "$folder" <<'PY'
import json, sys
link = json.load(open(sys.argv[1]))
sys.exit(0 if (link["target"], link.get("icon_location"), link["icon_index"], link.get("working_dir"))
         == (sys.argv[2], sys.argv[2], 0, sys.argv[3]) else 1)
PY
}

# entry_value NAME: a text value of the list entry, unescaped.
entry_value() {
  export_key "$entry" | /usr/bin/python3 -c '
import re, sys
for line in sys.stdin:
    m = re.fullmatch(r"\"%s\"=\"(.*)\"\n?" % re.escape(sys.argv[1]), line)
    if m:
        print(re.sub(r"\\(.)", r"\1", m.group(1)))' "$1"
}
# run_entry NAME: runs the entry's command as Windows does, waiting for its
# end; its exit status in $status.
run_entry() { setup "$helper" run "$(entry_value "$1")"; }
# What of the package's is in the temporary folder: the copies NSIS's own
# uninstaller hands over to, and ours that finishes an uninstall run in place.
temp_left() {
  test -d "$temp_unix" || { echo "no temporary folder at $temp_unix"; return; }
  find "$temp_unix" -mindepth 1 -maxdepth 1 \( -name '~nsu*' -o -name "$identifier.uninstall.exe" \) -printf '%f\n'
}
finisher_left() { test "$(temp_left)" = "$identifier.uninstall.exe"; }
temp_clear() { test -z "$(temp_left)"; }

no_entry() { [ -z "$(export_key "$entry")" ]; }
nothing_installed() {
  check "no list entry" test -z "$(export_key "$entry")"
  check "no shortcut" test ! -e "$shortcut"
  check "no desktop shortcut" test ! -e "$desktop_shortcut"
}

# shortcut_starts LINK FOLDER_WIN: the shortcut starts the client installed there.
shortcut_starts() {
  /usr/bin/python3 "$here/read_shortcut.py" "$1" "$code_page" >"$logs/link.json" 2>&1 || return 1
  /usr/bin/python3 - "$logs/link.json" "$2\\$(basename "$client_exe")" <<'PY'
import json, sys
sys.exit(0 if json.load(open(sys.argv[1]))["target"] == sys.argv[2] else 1)
PY
}

# box_shown TEXT: the installer showed a box with this text.
box_shown() { traced_box "$1" "$logs/setup.err"; }
boxes() { grep -c MSGBOX_OnInit "$logs/setup.err" 2>/dev/null || true; }
# installer_ends: waits up to 60 s for the package started as "$installer"
# to end (ending it after that); its exit status in $status.
installer_ends() {
  wait_for bash -c "! kill -0 $installer 2>/dev/null" || kill "$installer" 2>/dev/null || true
  status=0
  wait "$installer" || status=$?
}
has_entry() { [ "$(entry_count)" = 1 ]; }
entry_says() { entry_values | grep -qxF "\"DisplayVersion\"=\"$1\""; }
# window_named TITLE [BUT]: the newest window of that title other than BUT
# (the package's pages add an empty subcaption after a space).
window_named() { window "^$1 ?\$" "${2:-}"; }
# has_window TITLE [BUT]: such a window shows.
has_window() { window_shown "^$1 ?\$" "${2:-}"; }
shot() {
  if [ -n "${DROMIK_PACKAGE_SCREENSHOTS:-}" ]; then
    sleep 1
    mkdir -p "$DROMIK_PACKAGE_SCREENSHOTS"
    import -window root "$logs/screen.png"
    convert "$logs/screen.png" -trim +repage "$DROMIK_PACKAGE_SCREENSHOTS/$1.png"
  fi
}

# The uninstaller goes on from a copy of itself in a temporary folder
# (...\~nsuN.tmp\Un.exe): one of this prefix runs.
uninstaller_copy_runs() {
  local pid
  for pid in $(pgrep -f 'nsu[^ ]*\.tmp.Un\.exe' || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
      return 0
    fi
  done
  return 1
}
no_uninstaller_copy() { ! uninstaller_copy_runs; }
unix_path() { local p=${1#C:\\}; echo "$prefix/drive_c/${p//\\//}"; }

# start_interactive SETUP: starts the package with its pages, as "$installer",
# its window "$main"; the web addresses it opens are noted in opened.txt
# (Wine hands them to the programs named in WineBrowser: one that notes them).
start_interactive() {
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$logs/opened.txt" >"$logs/browser.sh"
  chmod +x "$logs/browser.sh"
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d "$logs/browser.sh" /f >/dev/null 2>&1
  wineserver -w
  wine "$1" >>"$logs/setup.out" 2>>"$logs/setup.err" &
  installer=$!
  wait_for has_window "$title" || true
  main=$(window_named "$title")
  check "the installer's window \"$title\" shows" test -n "$main"
}

case $case_name in
install)
  fresh_prefix
  if [ -n "${DROMIK_WINE_USER-}" ]; then
    check "the profile folder is named \"$DROMIK_WINE_USER\"" test "$user" = "$DROMIK_WINE_USER"
  fi
  echo "the ANSI code page: $code_page"
  setup "$setup" /S
  check "a silent install ends with 0 (got $status)" test "$status" = 0
  installed_as "$install_win" "$install_unix" "$version"
  check "no box in silent mode, though no runtime is recorded" test "$(boxes)" = 0
  check "no desktop shortcut unless asked for" test ! -e "$desktop_shortcut"
  setup "$setup" /S /DESKTOPSHORTCUT
  check "a second install of the same version ends with 0 (got $status)" test "$status" = 0
  installed_as "$install_win" "$install_unix" "$version"
  check "/DESKTOPSHORTCUT puts a shortcut to the client on the desktop" \
    shortcut_starts "$desktop_shortcut" "$install_win"
  ;;

upgrade)
  fresh_prefix
  setup "$older" /S
  check "the older package installs (got $status)" test "$status" = 0
  installed_as "$install_win" "$install_unix" "$older_version"
  mkdir -p "$data_unix/EBWebView/Default"
  echo "session=kept" >"$data_unix/EBWebView/Default/Cookies"
  setup "$setup" /S
  check "the upgrade ends with 0 (got $status)" test "$status" = 0
  installed_as "$install_win" "$install_unix" "$version"
  check "the browsing data survives the upgrade" \
    test "$(cat "$data_unix/EBWebView/Default/Cookies")" = "session=kept"

  # Interactively, an install over the installed copy first says what will
  # happen. A downgrade says so, and its default answer cancels.
  wine "$older" >>"$logs/setup.out" 2>>"$logs/setup.err" &
  installer=$!
  check "a downgrade says so plainly" wait_for box_shown "$(downgrade_notice)"
  press "$(window_named "$title")" Return
  status=0
  wait "$installer" || status=$?
  check "... its default answer cancels: exit 1 (got $status)" test "$status" = 1
  installed_as "$install_win" "$install_unix" "$version"
  # The same version again: said, then installed anew in place.
  touch "$logs/before-reinstall"
  sleep 1
  wine "$setup" >>"$logs/setup.out" 2>>"$logs/setup.err" &
  installer=$!
  check "a second install of the same version says so" wait_for box_shown "$(same_notice)"
  press "$(window_named "$title")" Return
  check "... and installs anew" wait_for bash -c 'test -n "$(find "$1" -newer "$2" 2>/dev/null)"' _ \
    "$install_unix/uninstall.exe" "$logs/before-reinstall"
  # No runtime here: its notice comes first; "No" leaves the browser closed.
  check "... then says the runtime is missing" wait_for box_shown "$notice"
  press "$(window_named "$title")" Tab Return
  sleep 2
  press "$(window_named "$title")" Return
  installer_ends
  check "... ending with 0 (got $status)" test "$status" = 0
  installed_as "$install_win" "$install_unix" "$version"

  # The notice orders versions as Semantic Versioning does: a pre-release of
  # this version is older than it, build metadata plays no part. Each is
  # cancelled.
  while IFS='|' read -r recorded kind; do
    wine reg add "$entry" /v DisplayVersion /t REG_SZ /d "$recorded" /f >/dev/null 2>&1
    wineserver -w
    case $kind in
    upgrade) want="Сейчас установлен $product $recorded. Он будет обновлён до версии $version в той же папке «$install_win»; данные входа сохранятся." ;;
    same) want=$(same_notice) ;;
    esac
    # Its own log: the boxes of the runs before are in setup.err.
    wine "$setup" >>"$logs/setup.out" 2>"$logs/notice.err" &
    installer=$!
    check "with $recorded installed, the notice is the $kind's" wait_for traced_box "$want" "$logs/notice.err"
    press "$(window_named "$title")" Escape
    installer_ends
    check "... and its cancel ends with 1 (got $status)" test "$status" = 1
  done <<EOF
${version%%[-+]*}-rc.1|upgrade
${version%%+*}+build.7|same
EOF
  wine reg add "$entry" /v DisplayVersion /t REG_SZ /d "$version" /f >/dev/null 2>&1
  wineserver -w

  # The install folder cannot be written (immutable even for root, who may
  # write read-only files): no folder page follows, so the box says what to do.
  if chattr +i "$install_unix" 2>/dev/null; then
    locked=$install_unix
    # Its own log: the boxes of the runs before are in setup.err.
    wine "$setup" >>"$logs/setup.out" 2>"$logs/locked.err" &
    installer=$!
    wait_for traced_box "$(same_notice)" "$logs/locked.err" || true
    press "$(window_named "$title")" Return
    check "an upgrade into a folder it cannot write says what to do" \
      wait_for traced_box "Не удалось записать в папку «$install_win». Проверьте, что в неё можно записывать, и запустите установку снова. Ничего не изменено." "$logs/locked.err"
    sleep 1
    press "$(window_named "$title")" Return
    # The page then says the install stopped; its button closes it.
    sleep 2
    press "$(window_named "$title")" Return
    installer_ends
    check "... and ends with 4 (got $status)" test "$status" = 4
    chattr -i "$locked"
    locked=
    installed_as "$install_win" "$install_unix" "$version"
  else
    skip "an upgrade into a folder it cannot write: this file system cannot make a folder immutable"
  fi
  ;;

uninstall)
  fresh_prefix
  setup "$setup" /S
  mkdir -p "$data_unix/EBWebView/Default"
  echo "session=kept" >"$data_unix/EBWebView/Default/Cookies"
  # Run in place, as the entry says, so that the caller gets the real status:
  # the uninstaller's own file, and then its folder, go a moment after its
  # end, taken by a copy of it in the temporary folder.
  run_entry QuietUninstallString
  check "the entry's quiet uninstall ends with 0 (got $status)" test "$status" = 0
  nothing_installed
  check "the install folder goes" wait_for test ! -e "$install_unix"
  check "... leaving only the finishing copy in the temporary folder (got: $(temp_left))" finisher_left
  check "the browsing data stays" test "$(cat "$data_unix/EBWebView/Default/Cookies")" = "session=kept"
  check "no box in silent mode" test "$(boxes)" = 0

  setup "$setup" /S /DESKTOPSHORTCUT
  check "which the next run of the package deletes" temp_clear

  # Interactively, the page's box to delete the data too is unticked.
  wine "$helper" run "$(entry_value UninstallString)" >>"$logs/setup.out" 2>>"$logs/setup.err" &
  wait_for has_window "Удаление $product" || true
  # The page takes keys once it is drawn, a moment after its window shows.
  sleep 1
  shot uninstall
  press "$(window_named "Удаление $product")" Return
  check "an interactive uninstall goes to its end" wait_for no_entry
  sleep 2
  press "$(window_named "Удаление $product")" Return
  wineserver -w
  nothing_installed
  check "... and keeps the browsing data by default" \
    test "$(cat "$data_unix/EBWebView/Default/Cookies")" = "session=kept"
  check "... and removes its folder once its window is closed" test ! -e "$install_unix"
  # Asked to, it deletes the data as well. Started by hand from its folder,
  # NSIS's uninstaller hands over to a copy of itself in the temporary folder
  # and ends at once.
  setup "$setup" /S
  setup "$install_unix/uninstall.exe" /S /DELETEDATA
  wait_for no_uninstaller_copy || true
  wineserver -w
  nothing_installed
  check "/DELETEDATA deletes the browsing data too" test ! -e "$data_unix"

  # Installed into a folder that holds other things (here the local
  # application-data folder itself), the uninstall takes only its own files.
  fresh_prefix shared-folder
  mkdir -p "$data_unix/EBWebView/Default"
  echo "session=kept" >"$data_unix/EBWebView/Default/Cookies"
  before=$(cd "$local_unix" && find . | sort)
  setup_line "/S /D=$local_win"
  check "an install into a shared folder ends with 0 (got $status)" test "$status" = 0
  check "... and puts its uninstaller there" test -f "$local_unix/uninstall.exe"
  setup "$local_unix/uninstall.exe" /S
  check "its uninstall leaves the folder as it found it" test "$(cd "$local_unix" && find . | sort)" = "$before"
  nothing_installed
  ;;

running)
  fresh_prefix
  stand_in_runtime HKCU
  setup "$older" /S
  installed_as "$install_win" "$install_unix" "$older_version"
  FAKE_WEBVIEW2_OUTCOME=0 wine "$install_unix/$(basename "$client_exe")" >"$logs/client.out" 2>"$logs/client.err" &
  client=$!
  check "the installed client opens its window" wait_for grep -qF "fake runtime: events played" "$logs/client.err"
  client_window=$(window_named "$product")

  setup "$setup" /S
  check "a silent install over the running client ends with 3 (got $status)" test "$status" = 3
  installed_as "$install_win" "$install_unix" "$older_version"
  run_entry QuietUninstallString
  check "the entry's quiet uninstall waits and ends with 3 (got $status)" test "$status" = 3
  installed_as "$install_win" "$install_unix" "$older_version"

  FAKE_WEBVIEW2_OUTCOME=0 wine "$setup" >>"$logs/setup.out" 2>>"$logs/setup.err" &
  installer=$!
  wait_for has_window "$title" || true
  # An upgrade asks for no folder: it says what it will do, then goes
  # straight to replacing the client.
  check "the installer says it will upgrade" wait_for box_shown "$(upgrade_notice)"
  upgrade_box=$(window_named "$title")
  press "$upgrade_box" Return
  wait_for bash -c "! xdotool search --onlyvisible --name '^$title ?\$' | grep -qxF '$upgrade_box'" || true
  wait_for has_window "$title" || true
  main=$(window_named "$title")
  check "the installer's window \"$title\" shows" test -n "$main"
  check "the installer says the client runs" wait_for box_shown "$running_notice"
  box=$(window_named "$title" "$main")
  installed_as "$install_win" "$install_unix" "$older_version"
  press "$client_window" alt+F4
  wait_for bash -c "! kill -0 $client 2>/dev/null" || true
  client=
  press "$box" Return
  check "once it is closed, the install goes on" wait_for entry_says "$version"
  sleep 1
  before=$(window_named "$product")
  press "$main" Return
  check "the last page starts the client" wait_for has_window "$product" "$before"
  status=0
  wait "$installer" || status=$?
  check "the interactive install ends with 0 (got $status)" test "$status" = 0
  check "no notice of a missing runtime: it is recorded" bash -c "! grep -qF WebView2 '$logs/setup.err'"
  installed_as "$install_win" "$install_unix" "$version"

  # The uninstaller, with the client started from the last page still running.
  un_title="Удаление $product"
  wine "$install_unix/uninstall.exe" >>"$logs/setup.out" 2>>"$logs/setup.err"
  wait_for has_window "$un_title" || true
  un_main=$(window_named "$un_title")
  check "the uninstaller's window \"$un_title\" shows" test -n "$un_main"
  press "$un_main" Return
  check "the uninstaller says the client runs, in words for removing" wait_for box_shown "$uninstall_running_notice"
  press "$(window_named "$un_title" "$un_main")" Escape
  check "a cancel there says nothing was removed" wait_for box_shown "$uninstall_cancelled"
  press "$(window_named "$un_title" "$un_main")" Return
  wait_for no_uninstaller_copy || true
  check "... and the uninstaller ends" no_uninstaller_copy
  installed_as "$install_win" "$install_unix" "$version"
  ;;

interactive)
  fresh_prefix
  start_interactive "$setup"
  # Not through setup(): that waits for every Wine program to end.
  status=0
  wine "$setup" /S >>"$logs/setup.out" 2>>"$logs/setup.err" || status=$?
  check "a silent second run while one is open ends with 6 (got $status)" test "$status" = 6
  check "... with no box" test "$(boxes)" = 0
  wine "$setup" >>"$logs/setup.out" 2>>"$logs/setup.err" &
  second=$!
  check "an interactive second run says why it stops" wait_for box_shown "$busy_notice"
  press "$(window_named "$title" "$main")" Return
  status=0
  wait "$second" || status=$?
  check "... and ends with 6 (got $status)" test "$status" = 6
  check "... installing nothing" test -z "$(export_key "$entry")"
  shot directory
  press "$main" Return
  check "the notice of the missing runtime shows" wait_for box_shown "$notice"
  box=$(window_named "$title" "$main")
  shot notice
  press "$box" Return
  check "its default answer opens the download page" wait_for grep -qxF "$download" "$logs/opened.txt"
  check "the install goes on to the end" wait_for has_entry
  sleep 1
  shot finish
  press "$main" Return
  status=0
  wait "$installer" || status=$?
  check "the interactive install ends with 0 (got $status)" test "$status" = 0
  sleep 2
  check "the last page does not start the client, which could not start" \
    bash -c "! grep -qF 'WebView2 Runtime' '$logs/setup.err'"
  installed_as "$install_win" "$install_unix" "$version"
  ;;

read-only)
  # A read-only client (left so by a copy tool or a restore) is replaced and
  # removed like any other; only a running one is "running". Wine run by root
  # ignores read-only files, so this case runs as an ordinary user made here,
  # with the same settings and a work folder of that user's in the work
  # folder; as any other user it runs as that user.
  if [ "$(id -u)" = 0 ]; then
    runner=dromik-package-test
    # Another test (the installer's) may make the user at the same moment.
    id "$runner" >/dev/null 2>&1 ||
      useradd --system --create-home --home-dir "/var/tmp/$runner" --shell /bin/bash "$runner" ||
      id "$runner" >/dev/null
    userwork=$DROMIK_WINE_WORK/$runner
    mkdir -p "$userwork"
    chown "$runner" "$userwork"
    mapfile -t settings < <(compgen -e | grep '^DROMIK_' | while read -r name; do echo "$name=${!name}"; done)
    status=0
    # Its temporary folder too: Wine's server puts its socket there.
    runuser -u "$runner" -- env DISPLAY="$DISPLAY" HOME="/var/tmp/$runner" \
      "${settings[@]}" DROMIK_WINE_WORK="$userwork" TMPDIR="$userwork" "$0" read-only || status=$?
    exit "$status"
  fi
  fresh_prefix
  setup "$setup" /S
  installed_as "$install_win" "$install_unix" "$version"
  chmod a-w "$install_unix/$(basename "$client_exe")"
  check "the installed client is read-only" test ! -w "$install_unix/$(basename "$client_exe")"
  setup "$setup" /S
  check "an install over a read-only client ends with 0 (got $status)" test "$status" = 0
  installed_as "$install_win" "$install_unix" "$version"
  chmod a-w "$install_unix/$(basename "$client_exe")"
  setup "$install_unix/uninstall.exe" /S
  check "the uninstall of a read-only client ends with 0 (got $status)" test "$status" = 0
  wait_for no_uninstaller_copy || true
  wineserver -w
  check "the install folder is gone" test ! -e "$install_unix"
  nothing_installed
  ;;

states-*)
  # One state a row, each in a fresh prefix, run silently as a deployment
  # tool runs the package: the exit status, then the disk, the list entry and
  # the shortcut afterwards. The table is shared out among
  # $DROMIK_TEST_STATE_SHARDS tests, states-1 to states-N, that run side by
  # side: states-K takes the rows K, K+N, K+2N and so on.
  #
  # row | state before | command | exit status | state after
  # state before, steps in order, comma-separated:
  #   installed         this package installed in the default folder
  #   older             the older package installed there
  #   installed-nested  this package installed into new folders C:\Kept\New\Deeper
  #   folder-deleted    the install folder deleted by hand
  #   copied            the install folder copied to C:\Backup\<product> (a backup)
  #   version=TEXT      the list entry records TEXT as the installed version
  #   file-in-path      a file where the default folder's parent would go
  #   kept-file         C:\Kept\notes.txt, a file of the user's
  #   drive-l           drive L: the local application-data folder by another name
  #   locked            C:\locked, a folder nothing can write (immutable)
  #   kept              C:\Kept, a folder of the user's
  #   entry=TEXT        a list entry that records TEXT as the install location
  # command: "setup ARGUMENTS" (the package, with these arguments as they
  #   stand), "uninstall [ARGUMENTS]" (the list entry's quiet uninstall
  #   command, these arguments after its /S) or "uninstall-copy" (the copy's
  #   uninstaller, run in place as the entry runs it)
  # state after:
  #   installed=FOLDER  installed whole in FOLDER, and nothing made elsewhere
  #   unchanged         nothing made or removed on the disk, the entry as it was
  #   removed           the disk as before the package was installed
  # In texts, @install@ is the default install folder, @local@ the local
  # application-data folder, @product@ the product's name, @identifier@
  # the client's identifier, @newer@ a pre-release of the next major version
  # and @longN@ a folder C:\L\aaa... of N characters. Rows that change
  # nothing and need no state before share one prefix.
  expand() {
    local text=${1//@install@/$install_win} length
    text=${text//@local@/$local_win}
    text=${text//@identifier@/$identifier}
    text=${text//@newer@/$(( ${version%%.*} + 1 )).0.0-rc.1}
    while [[ $text =~ @long([0-9]+)@ ]]; do
      length=${BASH_REMATCH[1]}
      text=${text//"@long$length@"/"C:\\L\\$(printf 'a%.0s' $(seq $((length - 5))))"}
    done
    echo "${text//@product@/$product}"
  }
  # The disk but Windows' own folders and the temporary folder.
  snapshot() { (cd "$prefix/drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | sort); }
  disk_is() { test "$(snapshot)" = "$1"; }
  shards=${DROMIK_TEST_STATE_SHARDS:?how many tests share the table}
  shard=${case_name#states-}
  if [[ ! $shard =~ ^[1-9][0-9]*$ ]] || [ "$shard" -gt "$shards" ]; then
    echo "no such share of the table: $case_name (of $shards)" >&2
    exit 2
  fi
  shared=
  index=0
  while IFS='|' read -r row steps command expected after; do
    index=$((index + 1))
    [ $(((index - 1) % shards + 1)) = "$shard" ] || continue
    if [ -z "$steps" ] && [ "$after" = unchanged ]; then
      if [ -z "$shared" ]; then fresh_prefix "$row"; shared=1; fi
    else
      shared=
      fresh_prefix "$row"
    fi
    echo "-- $row"
    mkdir -p "$data_unix"
    echo "session=kept" >"$data_unix/Cookies"
    IFS=, read -ra step_list <<<"$steps"
    unlockable=
    for step in "${step_list[@]}"; do
      case $step in
      file-in-path) echo "a file, not a folder" >"$local_unix/Programs" ;;
      kept) mkdir -p "$prefix/drive_c/Kept" ;;
      kept-file) mkdir -p "$prefix/drive_c/Kept" && echo "the user's notes" >"$prefix/drive_c/Kept/notes.txt" ;;
      drive-l) ln -sfn "$local_unix" "$prefix/dosdevices/l:" ;;
      locked)
        mkdir -p "$prefix/drive_c/locked"
        if chattr +i "$prefix/drive_c/locked" 2>/dev/null; then locked=$prefix/drive_c/locked; else unlockable=1; fi ;;
      esac
    done
    if [ -n "$unlockable" ]; then
      skip "$row: this file system cannot make a folder immutable"
      wine_private_prefix_end
      continue
    fi
    # The disk before anything of the package's is on it.
    pristine=$(snapshot)
    for step in "${step_list[@]}"; do
      case $step in
      installed) setup "$setup" /S ;;
      older) setup "$older" /S ;;
      installed-nested) setup_line "/S /D=C:\\Kept\\New\\Deeper\\$product" ;;
      folder-deleted) rm -rf "$install_unix" ;;
      copied) mkdir -p "$prefix/drive_c/Backup" && cp -a "$install_unix" "$prefix/drive_c/Backup/" ;;
      version=*)
        wine reg add "$entry" /v DisplayVersion /t REG_SZ /d "$(expand "${step#version=}")" /f >/dev/null 2>&1
        wineserver -w ;;
      entry=*)
        wine reg add "$entry" /v InstallLocation /t REG_SZ /d "$(expand "${step#entry=}")" /f >/dev/null 2>&1
        wineserver -w ;;
      esac
    done
    before=$(snapshot)
    entry_before=$(export_key "$entry")

    case $command in
    setup\ *) setup_line "$(expand "${command#setup }")" ;;
    uninstall) run_entry QuietUninstallString ;;
    uninstall\ *)
      quiet=$(entry_value QuietUninstallString)
      setup "$helper" run "${quiet/ \/S / /S ${command#uninstall } }" ;;
    uninstall-copy)
      copy="C:\\Backup\\$product"
      setup "$helper" run "\"$copy\\uninstall.exe\" /S _?=$copy"
      check "$row: the copy goes" wait_for test ! -e "$prefix/drive_c/Backup/$product" ;;
    esac
    check "$row: ends with $expected (got $status)" test "$status" = "$expected"

    case $after in
    installed=*)
      folder=$(expand "${after#installed=}")
      installed_as "$folder" "$(unix_path "$folder")" "$version"
      # Made: the install folder with what it holds and the folders above
      # it, and the shortcut; nothing else.
      inside=./${folder#C:\\}
      inside=${inside//\\//}
      comm -13 <(echo "$before") <(snapshot) | while IFS= read -r path; do
        case $path in
        "$inside" | "$inside"/* | ./users/*/"AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$product.lnk") ;;
        *) [[ $inside == "$path"/* ]] || echo "$path" ;;
        esac
      done >"$logs/made-elsewhere.txt"
      check "$row: nothing is made outside the install folder but the shortcut ($(tr '\n' ' ' <"$logs/made-elsewhere.txt"))" \
        test ! -s "$logs/made-elsewhere.txt" ;;
    unchanged)
      check "$row: nothing is made or removed" test "$(snapshot)" = "$before"
      check "$row: the list entry is as it was" test "$(export_key "$entry")" = "$entry_before" ;;
    removed)
      nothing_installed
      check "$row: the disk is as before the install" wait_for disk_is "$pristine" ;;
    esac
    check "$row: the browsing data is as it was" test "$(cat "$data_unix/Cookies")" = "session=kept"
    if [ -n "${locked:-}" ]; then chattr -i "$locked"; locked=; fi
    if [ -z "$shared" ]; then wine_private_prefix_end; fi
  done <<'EOF'
fresh||setup /S|0|installed=@install@
again|installed|setup /S|0|installed=@install@
upgrade|older|setup /S|0|installed=@install@
newer-installed|installed,version=@newer@|setup /S|11|unchanged
newer-installed-allowed|installed,version=@newer@|setup /S /ALLOWDOWNGRADE|0|installed=@install@
installed-elsewhere|installed|setup /S /D=C:\Elsewhere\@product@|7|installed=@install@
same-folder-spelt-otherwise|installed|setup /S /D=@local@\Programs\.\..\Programs\@product@|0|installed=@install@
folder-deleted-by-hand|installed,folder-deleted|setup /S|0|installed=@install@
recorded-relative|entry=relative\dir|setup /S|0|installed=@install@
recorded-quoted|entry="C:\Quoted\@product@"|setup /S|0|installed=C:\Quoted\@product@
recorded-program-path|entry=@install@\dromik_desktop.exe|setup /S|0|installed=@install@
file-in-path|file-in-path|setup /S|4|unchanged
read-only-folder|locked|setup /S /D=C:\locked\deep\@product@|4|unchanged
entry-in-data|entry=@local@\@identifier@|setup /S|5|unchanged
data-folder-by-drive|drive-l|setup /S /D=L:\@identifier@\@product@|5|unchanged
folder-is-file|kept-file|setup /S /D=C:\Kept\notes.txt|8|unchanged
folder-below-file|kept-file|setup /S /D=C:\Kept\notes.txt\@product@|8|unchanged
data-folder||setup /S /D=@local@\@identifier@\Programs\@product@|5|unchanged
data-folder-through-dots||setup /S /D=@local@\Programs\..\@identifier@\@product@|5|unchanged
data-folder-through-dot||setup /S /D=@local@\.\@identifier@|5|unchanged
relative-folder||setup /S /D=relative\@product@|8|unchanged
missing-drive||setup /S /D=Q:\@product@|8|unchanged
drive-root||setup /S /D=C:\|8|unchanged
drive-root-spelt-otherwise||setup /S /D=C:\\|8|unchanged
invalid-character||setup /S /D=C:\Programs\Dro*mik|8|unchanged
quoted-as-powershell-passes-it||setup /S "/D=C:\Programs\@product@ Folder"|8|unchanged
path-too-long||setup /S /D=@long237@|8|unchanged
misspelt-switch||setup /S /DESKTOPSHORTCUTS|10|unchanged
unknown-argument-after-silent||setup /NCRC /S|10|unchanged
path-just-fits||setup /S /D=@long236@|0|installed=@long236@
lower-case-silent||setup /s|0|installed=@install@
uninstall|installed|uninstall|0|removed
uninstall-nested|kept,installed-nested|uninstall|0|removed
uninstall-misspelt|installed|uninstall /DELETEDATAS|10|installed=@install@
uninstall-from-copy|installed,copied|uninstall-copy|0|installed=@install@
EOF
  ;;

bootstrapper)
  # The package that carries the runtime's bootstrapper (a stand-in that
  # waits 5 seconds for it) with no runtime recorded: it runs the
  # bootstrapper for this user, waits for it within the bound, looks again,
  # and says in its exit status whether the runtime is there now; with a
  # runtime recorded it runs nothing. The stand-in hangs for 20 seconds.
  bootstrapped=${DROMIK_TEST_BOOTSTRAPPED_SETUP:?the package carrying the stand-in bootstrapper}
  export FAKE_BOOTSTRAPPER_RUNTIME="Z:${fake//\//\\}" FAKE_BOOTSTRAPPER_HANG_SECONDS=20
  bootstrapper_runtime() {
    local dll=$local_unix/Microsoft/EdgeWebView/Application/130.0.2849.80/EBWebView/x64/EmbeddedBrowserWebView.dll
    cmp -s "$fake" "$dll" && export_key "$runtime_key" | grep -qxF \
      "\"EBWebView\"=\"$(reg_escape "$local_win\\Microsoft\\EdgeWebView\\Application\\130.0.2849.80")\""
  }
  # row | runtime before | the stand-in's outcome | exit status | it ran | runtime after
  while IFS='|' read -r row before outcome want ran after; do
    echo "-- $row"
    fresh_prefix "$row"
    record=$logs/bootstrapper-$row.txt
    rm -f "$record"
    export FAKE_BOOTSTRAPPER_RECORD="Z:${record//\//\\}" FAKE_BOOTSTRAPPER_OUTCOME=$outcome
    if [ "$before" = recorded ]; then stand_in_runtime HKCU; fi
    # Timed without setup(), which waits for every Wine program to end.
    started=$(date +%s)
    status=0
    wine "$bootstrapped" /S >>"$logs/setup.out" 2>>"$logs/setup.err" || status=$?
    took=$(( $(date +%s) - started ))
    check "$row: the silent install ends with $want (got $status)" test "$status" = "$want"
    case $ran in
    yes) check "$row: the bootstrapper ran once, silently ($(tr '\n' ' ' <"$record" 2>/dev/null))" \
           test "$(cat "$record" 2>/dev/null)" = "/silent /install" ;;
    no) check "$row: the bootstrapper did not run" test ! -e "$record" ;;
    esac
    if [ "$outcome" = hang ]; then
      check "$row: the package waited the bound, not the bootstrapper's end (${took} s)" \
        test "$took" -ge 5 -a "$took" -lt 20
    fi
    case $after in
    present) check "$row: the runtime is installed for this user" bootstrapper_runtime ;;
    missing) check "$row: no runtime is recorded" test -z "$(export_key "$runtime_key")" ;;
    esac
    check "$row: no box" test "$(boxes)" = 0
    wineserver -k 2>/dev/null || true
    wineserver -w
    installed_as "$install_win" "$install_unix" "$version"
    wine_private_prefix_end
  done <<'EOF'
installs|missing|install|0|yes|present
fails|missing|fail|9|yes|missing
hangs|missing|hang|9|yes|missing
already-there|recorded|install|0|no|recorded
EOF

  # Interactively, a failed bootstrapper is followed by the notice.
  fresh_prefix interactive
  record=$logs/bootstrapper-interactive.txt
  export FAKE_BOOTSTRAPPER_RECORD="Z:${record//\//\\}" FAKE_BOOTSTRAPPER_OUTCOME=fail
  start_interactive "$bootstrapped"
  press "$main" Return
  check "the notice of the missing runtime shows" wait_for box_shown "$notice"
  check "... after the bootstrapper ran" test "$(cat "$record" 2>/dev/null)" = "/silent /install"
  press "$(window_named "$title" "$main")" Return
  check "its default answer opens the download page" wait_for grep -qxF "$download" "$logs/opened.txt"
  check "the install goes on to the end" wait_for has_entry
  sleep 1
  press "$main" Return
  installer_ends
  check "the interactive install ends with 9 (got $status)" test "$status" = 9
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

finish "$logs/setup.err"
