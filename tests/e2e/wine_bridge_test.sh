#!/usr/bin/env bash
# wine_bridge_test.sh SCENARIO PELVANE_EXE START_SCRIPT WINE_RUN WORKDIR SERVICE_ORIGIN
# Runs the stand-in bridge under Wine in a private prefix (a copy of a template
# booted once per build tree) and checks it from outside with curl.
# SCENARIO: image | http | handoff | start-script | no-window (the last on a
# display: run it through with-display.sh).
set -euo pipefail

scenario=$1 exe=$2 start_script=$3 wine_run=$4 work=$5 service=$6
here=$(cd "$(dirname "$0")" && pwd)
endpoint=http://127.0.0.1:24892
source "$(dirname "$0")/wine_prefix.sh"

if [ "$scenario" = image ]; then
  # A windowed x64 program, no console, that imports system DLLs only and
  # carries an icon group for the URL scheme's icon.
  /usr/bin/python3 - "$exe" <<'PY'
import sys, pefile
pe = pefile.PE(sys.argv[1])
system = {"kernel32.dll", "msvcrt.dll", "shell32.dll", "ws2_32.dll", "user32.dll", "advapi32.dll"}
imports = {e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT}
groups = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]]
checks = {
    "x86-64 machine": pe.FILE_HEADER.Machine == 0x8664,
    "windows GUI subsystem": pe.OPTIONAL_HEADER.Subsystem == 2,
    f"system imports only ({sorted(imports)})": imports <= system,
    "an icon group": bool(groups),
}
for name, ok in checks.items():
    print("ok  " if ok else "FAIL", name)
sys.exit(0 if all(checks.values()) else 1)
PY
  exit
fi

wine_private_prefix "$wine_run" "$work" "$scenario"

app=$prefix/drive_c/Pelvane
mkdir -p "$app"
cp "$exe" "$app/Pelvane.exe"
cp "$start_script" "$app/PELVANE-START.cmd"

if curl -s -o /dev/null --max-time 2 "$endpoint/status"; then
  echo "port 24892 is already served by something else" >&2
  exit 1
fi

# Starts Pelvane.exe with the given arguments in the background, its process
# id in $started; its output goes to a file, as a detached Wine program keeps
# it open.
start_bridge() {
  wine 'C:\Pelvane\Pelvane.exe' "$@" >>"$logs/bridge.log" 2>&1 &
  started=$!
}

# Polls /status until it answers or 30 s have passed (the first Wine start in
# a prefix is slow).
wait_until_serving() {
  for _ in $(seq 300); do
    curl -s -o /dev/null --max-time 1 "$endpoint/status" && return 0
    sleep 0.1
  done
  echo "the bridge did not start serving" >&2
  return 1
}

# Waits up to 30 s for a background process to end and checks its status.
exits_with() {
  local pid=$1 want=$2
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      local got=0
      wait "$pid" || got=$?
      [ "$got" = "$want" ] || echo "  exit status $got, want $want"
      [ "$got" = "$want" ]
      return
    fi
    sleep 0.1
  done
  echo "  still running"
  return 1
}

status_of() { curl -s -o /dev/null -w '%{http_code}' --max-time 5 "$@"; }
headers_of() { curl -s -D - -o /dev/null --max-time 5 "$@" | tr -d '\r'; }
last_url() { curl -s --max-time 5 "$endpoint/status" | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["last_url"])'; }
port_is_free() { ! curl -s -o /dev/null --max-time 2 "$endpoint/status"; }
has_line() { grep -qxF "$2" <<<"$1"; }
lacks_prefix() { ! grep -qi "^$2" <<<"$1"; }

case $scenario in
http)
  start_bridge
  pid=$started
  wait_until_serving
  body=$(curl -s --max-time 5 "$endpoint/status")
  check "/status answers ready JSON with no last URL" \
    /usr/bin/python3 -c 'import json,sys; d=json.loads(sys.argv[1]); sys.exit(not (d["service"]=="pelvane" and d["status"]=="ready" and d["last_url"] is None))' "$body"
  check "/status is JSON" has_line "$(headers_of "$endpoint/status")" "Content-Type: application/json"

  h=$(headers_of -H "Origin: $service" "$endpoint/status")
  check "the service origin may read /status" has_line "$h" "Access-Control-Allow-Origin: $service"
  h=$(headers_of -H "Origin: https://evil.example" "$endpoint/status")
  check "another origin is refused" has_line "$h" "HTTP/1.1 403 Forbidden"
  check "another origin gets no CORS header" lacks_prefix "$h" "Access-Control-Allow-Origin"

  pna=(-X OPTIONS -H "Access-Control-Request-Method: GET" -H "Access-Control-Request-Private-Network: true")
  h=$(headers_of "${pna[@]}" -H "Origin: $service" "$endpoint/status")
  check "private-network preflight from the service origin: 204" has_line "$h" "HTTP/1.1 204 No Content"
  check "  allows the origin" has_line "$h" "Access-Control-Allow-Origin: $service"
  check "  allows the private network" has_line "$h" "Access-Control-Allow-Private-Network: true"
  check "  allows GET" has_line "$h" "Access-Control-Allow-Methods: GET, HEAD"
  h=$(headers_of "${pna[@]}" -H "Origin: https://evil.example" "$endpoint/status")
  check "private-network preflight from another origin: 403" has_line "$h" "HTTP/1.1 403 Forbidden"
  check "  with no private-network grant" lacks_prefix "$h" "Access-Control-Allow-Private-Network"

  check "unknown path: 404" [ "$(status_of "$endpoint/index.html")" = 404 ]
  h=$(headers_of -X DELETE "$endpoint/status")
  check "DELETE /status: 405" has_line "$h" "HTTP/1.1 405 Method Not Allowed"
  check "  with Allow" has_line "$h" "Allow: GET, HEAD, OPTIONS"
  check "a rebound host name is refused" [ "$(status_of -H 'Host: rebind.evil.example:24892' "$endpoint/status")" = 403 ]

  check "hostile raw clients" /usr/bin/python3 "$here/wine_bridge_raw.py"
  check "the bridge is still running" kill -0 "$pid"
  ;;

handoff)
  first='dromik-bridge:connect?device=laser'
  start_bridge "$first"
  pid=$started
  wait_until_serving
  check "a first copy started with a URL keeps it" [ "$(last_url)" = "$first" ]

  second='dromik-bridge:open?name="job 1"&dir=C:\jobs'
  second=${second// /%20}
  start_bridge "$second"
  p=$started
  check "a second copy with a URL hands it over and exits" exits_with "$p" 0
  check "  the running copy shows it" [ "$(last_url)" = "$second" ]
  check "  JSON-escaped" grep -qF '"last_url":"dromik-bridge:open?name=\"job%201\"&dir=C:\\jobs"' \
    <<<"$(curl -s --max-time 5 "$endpoint/status")"

  for bad in 'https://evil.example/' 'dromik-bridge:тест' "dromik-bridge:$(printf 'a%.0s' $(seq 3000))"; do
    start_bridge "$bad"
    p=$started
    check "a copy with a bad argument (${bad:0:24}) exits quietly" exits_with "$p" 0
  done
  start_bridge "dromik-bridge:one" "dromik-bridge:two"
  p=$started
  check "a copy with two arguments exits quietly" exits_with "$p" 0
  check "  none of them reached the running copy" [ "$(last_url)" = "$second" ]

  start_bridge
  p=$started
  check "a second copy without arguments exits quietly" exits_with "$p" 0
  check "the first copy still serves" kill -0 "$pid"

  code=$(status_of -X POST -H "Origin: $service" --data-binary 'dromik-bridge:from-a-page' "$endpoint/handoff")
  check "a page cannot hand a URL over" [ "$code" = 403 ]
  check "  the last URL is unchanged" [ "$(last_url)" = "$second" ]
  ;;

start-script)
  # Started from another folder, the script starts the bridge from its own.
  (cd "$prefix/drive_c" && wine cmd /c 'C:\Pelvane\PELVANE-START.cmd' >>"$logs/cmd.log" 2>&1)
  check "the start script starts a serving bridge" wait_until_serving

  # Killed by force, the bridge frees its port and its file at once, so that
  # an update can replace it.
  wine taskkill /IM Pelvane.exe /F >>"$logs/taskkill.log" 2>&1 || true
  cp "$exe" "$app/Pelvane.exe.new"
  replaced=false
  for _ in $(seq 20); do
    if wine cmd /c 'move /y C:\Pelvane\Pelvane.exe.new C:\Pelvane\Pelvane.exe' >>"$logs/move.log" 2>&1 &&
       [ ! -e "$app/Pelvane.exe.new" ]; then
      replaced=true
      break
    fi
    sleep 0.25
  done
  check "a killed bridge's executable can be replaced" $replaced
  check "  and its port is free" port_is_free
  ;;

no-window)
  # Neither a serving copy nor one that hands over and exits shows a window.
  visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
  before=$(visible_windows)
  start_bridge
  pid=$started
  wait_until_serving
  start_bridge 'dromik-bridge:shown?no'
  check "a handing copy exits" exits_with "$started" 0
  sleep 1
  check "no window has appeared" [ "$(visible_windows)" = "$before" ]
  check "the bridge is still running" kill -0 "$pid"

  # Control: the probe does see a Wine program that opens a window.
  wine notepad >>"$logs/notepad.log" 2>&1 &
  window_appears() {
    for _ in $(seq 60); do
      [ "$(visible_windows)" != "$before" ] && return 0
      sleep 0.5
    done
    return 1
  }
  check "(control) the probe sees a window that Wine opens" window_appears
  ;;

*)
  echo "unknown scenario $scenario" >&2
  exit 2
  ;;
esac

[ "$failures" = 0 ] || { echo "$failures check(s) failed; logs in $logs" >&2; exit 1; }
