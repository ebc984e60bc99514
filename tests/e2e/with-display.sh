#!/usr/bin/env bash
# with-display.sh COMMAND [ARG...]
# Runs COMMAND on a private Xvfb display with openbox as window manager, then
# tears both down, so that no X server, window manager or bus daemon outlives
# the test. Each call picks a free display, so tests may run side by side.
# The screen is 1920 x 1200, or DROMIK_TEST_SCREEN (WIDTHxHEIGHTxDEPTH).
# openbox closes a window on Alt+F4 itself; with DROMIK_TEST_WM_KEYS=none it
# binds no keys, and every key reaches the window that has focus, as on
# Windows.
#
# With DROMIK_PRIVATE_NETWORK=1 (set by the build where network namespaces can
# be made, see tests/CMakeLists.txt) the test also runs in a network of its
# own that has only a loopback interface: the fixed ports the tests serve on
# (the bridge's, the engine service's) then meet no other test, of this run or
# of another checkout's, and nothing reaches past this machine. A namespace
# that cannot be made ends the test: it never runs on the shared network.
set -euo pipefail

if [ "${DROMIK_PRIVATE_NETWORK:-}" = 1 ]; then
  export DROMIK_PRIVATE_NETWORK=entered
  exec unshare --net -- "$0" "$@"
fi
if [ "${DROMIK_PRIVATE_NETWORK:-}" = entered ]; then
  ip link set lo up
fi

export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
export WEBKIT_DISABLE_DMABUF_RENDERER=1

displayfile=$(mktemp)
Xvfb -displayfd 4 -screen 0 "${DROMIK_TEST_SCREEN:-1920x1200x24}" -nolisten tcp 4>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -f "$displayfile" "${wmconfig:-}"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$displayfile" ] && break
  sleep 0.1
done
[ -s "$displayfile" ] || { echo "with-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$displayfile")"
wm_ready() {
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'
}
# openbox is ready once it advertises the hints that xdotool relies on
# (activating a window needs _NET_ACTIVE_WINDOW). On a loaded machine it can
# take seconds, and now and then it does not come up at all: start it anew.
wmlog=$(mktemp)
wm_options=(--sm-disable)
if [ "${DROMIK_TEST_WM_KEYS:-}" = none ]; then
  wmconfig=$(mktemp)
  echo '<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/></openbox_config>' >"$wmconfig"
  wm_options+=(--config-file "$wmconfig")
fi
for attempt in 1 2 3; do
  openbox "${wm_options[@]}" >"$wmlog" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    wm_ready && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  wm_ready && break
  # It may have ended already: neither the kill nor the status may end the script.
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=
done
if ! wm_ready; then
  echo "with-display: the window manager did not start:" >&2
  cat "$wmlog" >&2
  rm -f "$wmlog"
  exit 1
fi
rm -f "$wmlog"
set +e
"$@"
status=$?
exit $status
