#!/usr/bin/env bash
# wine_client_test.sh SCENARIO
# Runs the client under Wine, where no WebView2 runtime exists, in a private
# prefix (a copy of a template booted once per build tree). Expects the
# shell's dialog about the missing runtime, dismisses it as a user would, and
# checks that the start then fails with the set-up report on standard error
# and exit status 101. Scenarios:
#   plain      no arguments
#   arguments  arguments that other programs would act on: they change nothing
#   russian    a Russian user interface (Wine takes it from LANG): the dialog
#              speaks Russian; elsewhere it speaks English
# Environment: DROMIK_TEST_CLIENT (dromik_desktop.exe) and the harness's own
# (wine_harness.sh). Needs a display: run it through with-display.sh.
set -euo pipefail
source "$(dirname "$0")/wine_harness.sh"

scenario=${1-}
language=C.UTF-8
arguments=()
case $scenario in
  plain) ;;
  arguments) arguments=(--help --remote-debugging-port=9222 "https://elsewhere.example/" "кириллица и пробелы") ;;
  russian) language=ru_RU.UTF-8 ;;
  *) echo "usage: ${0##*/} plain|arguments|russian" >&2; exit 2 ;;
esac
exe=${DROMIK_TEST_CLIENT:?dromik_desktop.exe}

title='^Dromik$'
report='error while setting up the application: the Microsoft Edge WebView2 Runtime is not installed'
case $language in
  ru_*)
    box_text=$'Для работы Dromik нужна среда выполнения Microsoft Edge WebView2, а на этом компьютере её нет.\n\nСкачайте среду выполнения Evergreen с https://developer.microsoft.com/microsoft-edge/webview2/, установите её и снова запустите Dromik.' ;;
  *)
    box_text=$'Dromik needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.\n\nDownload the Evergreen Runtime from https://developer.microsoft.com/microsoft-edge/webview2/, install it, and start Dromik again.' ;;
esac

# +msgbox writes each message box's text to standard error.
export WINEDEBUG=-all,+msgbox
wine_private_prefix "client-missing-runtime-$scenario"
export LANG=$language LC_ALL=$language

# Output goes to files: Wine's children may hold a pipe open.
wine "$exe" "${arguments[@]}" >"$logs/stdout" 2>"$logs/stderr" &
client=$!

box=$(wait_window "$title")
check "the dialog \"Dromik\" appeared" test -n "$box"
check "the dialog names the missing runtime and tells how to get it, in $language" \
  traced_box "$box_text" "$logs/stderr"
check "nothing is reported before the dialog is dismissed" \
  bash -c "! grep -qF 'error while setting up' '$logs/stderr'"
check "the client waits for the dialog" kill -0 "$client"

if [ -n "$box" ]; then press "$box" Return; fi
wait_client_exit

check "exit status 101 (got $status)" test "$status" = 101
check "the set-up failure report on standard error" grep -qxF "$report" <(tr -d '\r' <"$logs/stderr")
check "no \"failed to start\" message on this path" \
  bash -c "! grep -qF 'Dromik desktop client failed to start' '$logs/stderr'"
check "nothing on standard output" test ! -s "$logs/stdout"

finish "$logs/stderr"
