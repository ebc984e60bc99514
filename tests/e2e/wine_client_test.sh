#!/usr/bin/env bash
# wine_client_test.sh CLIENT_EXE WINE_RUN WORKDIR NAME [ARG...]
# Runs the client under Wine, where no WebView2 runtime exists, in a private
# prefix (a copy of a template booted once per build tree), with the given
# arguments. Expects the shell's dialog about the missing runtime, dismisses
# it as a user would, and checks that the start then fails with the set-up
# report on standard error and exit status 101. The dialog speaks the user's
# interface language: Russian when DROMIK_TEST_UI_LANGUAGE names a Russian
# locale (Wine takes it from LANG), else English. Needs a display: run it
# through with-display.sh.
set -euo pipefail

exe=$1 wine_run=$2 work=$3 name=$4
shift 4
source "$(dirname "$0")/wine_prefix.sh"

title='^Dromik$'
report='error while setting up the application: the Microsoft Edge WebView2 Runtime is not installed'
language=${DROMIK_TEST_UI_LANGUAGE:-C.UTF-8}
case $language in
  ru_*)
    box_text=$'Для работы Dromik нужна среда выполнения Microsoft Edge WebView2, а на этом компьютере её нет.\n\nСкачайте среду выполнения Evergreen с https://developer.microsoft.com/microsoft-edge/webview2/, установите её и снова запустите Dromik.' ;;
  *)
    box_text=$'Dromik needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.\n\nDownload the Evergreen Runtime from https://developer.microsoft.com/microsoft-edge/webview2/, install it, and start Dromik again.' ;;
esac

# +msgbox writes each message box's text to standard error.
export WINEDEBUG=-all,+msgbox
wine_private_prefix "$wine_run" "$work" "$name"
export LANG=$language LC_ALL=$language
client=
wine_test_cleanup() { if [ -n "$client" ]; then kill "$client" 2>/dev/null || true; fi; }

# Output goes to files: Wine's children may hold a pipe open.
wine "$exe" "$@" >"$logs/stdout" 2>"$logs/stderr" &
client=$!

box=
for _ in $(seq 600); do
  box=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)
  [ -n "$box" ] && break
  kill -0 "$client" 2>/dev/null || break
  sleep 0.1
done
check "the dialog \"Dromik\" appeared" test -n "$box"
check "the dialog names the missing runtime and tells how to get it, in $language" \
  traced_box "$box_text" "$logs/stderr"
check "nothing is reported before the dialog is dismissed" \
  bash -c "! grep -qF 'error while setting up' '$logs/stderr'"
check "the client waits for the dialog" kill -0 "$client"

if [ -n "$box" ]; then
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key Return
fi
wait_client_exit

check "exit status 101 (got $status)" test "$status" = 101
check "the set-up failure report on standard error" grep -qxF "$report" <(tr -d '\r' <"$logs/stderr")
check "no \"failed to start\" message on this path" \
  bash -c "! grep -qF 'Dromik desktop client failed to start' '$logs/stderr'"
check "nothing on standard output" test ! -s "$logs/stdout"

if [ "$failures" -ne 0 ]; then
  echo "--- standard error:"; cat "$logs/stderr"
  exit 1
fi
