# Sourced by the Wine test scripts: a counted check, the wait for a client's
# exit, and a private Wine prefix per run, set up by wine-run.sh as a copy of a
# template that is booted once per work folder.
#
#   wine_private_prefix WINE_RUN WORKDIR NAME
# makes "$prefix" from "$WORKDIR/wine-template", exports the Wine environment
# for it (WINEDEBUG=-all unless the caller set one), makes an empty "$logs"
# folder, and on exit ends the prefix's programs and removes it. A caller with
# more to end at exit puts it in a function named wine_test_cleanup, which
# runs first.

failures=0

# A command that ends the script early says which one it was.
set -E
trap 'echo "${0##*/}: line $LINENO: \"$BASH_COMMAND\" failed (status $?)" >&2' ERR

check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

# traced_box TEXT LOG: Wine traced (WINEDEBUG=+msgbox) a message box with this
# text in LOG (MSGBOX_OnInit L"...", non-ASCII as \NNNN). It cuts a long text
# short, ending it with "...": the part it shows must then be the beginning of
# TEXT, and long enough to tell the boxes apart.
traced_box() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import re, sys
escaped = "".join({"\n": "\\n", "\r": "\\r", '"': '\\"', "\\": "\\\\"}.get(ch)
                  or (ch if 32 <= ord(ch) < 127 else "\\%04x" % ord(ch)) for ch in sys.argv[1])
for shown, cut in re.findall(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"(\.\.\.)?$', open(sys.argv[2], errors="replace").read(), re.M):
    if shown == escaped or (cut and len(shown) >= 200 and escaped.startswith(shown)):
        sys.exit(0)
sys.exit(1)
PY
}

# wait_client_exit: waits up to 30 s for the process "$client" to end; sets
# "status" to its exit status (or "timeout") and clears "client" once reaped.
wait_client_exit() {
  status=timeout
  for _ in $(seq 300); do
    if ! kill -0 "$client" 2>/dev/null; then
      status=0
      wait "$client" || status=$?
      client=
      return 0
    fi
    sleep 0.1
  done
}

wine_private_prefix() {
  local wine_run=$1 work=$2 name=$3 settings line
  prefix=$work/prefix-$name
  rm -rf "$prefix"
  # The set-up and the environment are wine-run.sh's; WINEDEBUG stays the
  # caller's if set.
  settings=$(DROMIK_WINEPREFIX=$prefix DROMIK_WINE_TEMPLATE=$work/wine-template "$wine_run" --env)
  while IFS= read -r line; do export "$line"; done <<<"$settings"
  logs=$work/logs-$name
  rm -rf "$logs" && mkdir -p "$logs"
  trap wine_private_prefix_end EXIT
}

# stand_in_runtime DLL HIVE [REG_VIEW]: the stand-in runtime DLL installed in
# the prefix in a version folder, and recorded as the stable channel under
# HIVE (HKCU, or HKLM with /reg:32), as the runtime's own installer leaves it.
stand_in_runtime() {
  local dll_dir=$prefix/drive_c/fake-webview2/130.0.2849.80/EBWebView/x64
  mkdir -p "$dll_dir"
  cp "$1" "$dll_dir/EmbeddedBrowserWebView.dll"
  wine reg add "$2\\Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}" \
    /v EBWebView /t REG_SZ /d 'C:\fake-webview2\130.0.2849.80' /f ${3:+"$3"} >/dev/null 2>&1
  wineserver -w
}

wine_private_prefix_end() {
  if declare -F wine_test_cleanup >/dev/null; then wine_test_cleanup || true; fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock"
}
