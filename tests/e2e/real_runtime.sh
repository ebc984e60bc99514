#!/usr/bin/env bash
# real_runtime.sh FOLDER
# On a Windows machine, from Git Bash: the client's rows that hold for any
# runtime (client_rows_test.sh), against the WebView2 runtime installed
# there. FOLDER holds what the Windows build's target real_runtime_files
# gathers: dromik_desktop.exe, window_tool.exe and settings.env. Each row's
# browsing data goes to a folder of its own below DROMIK_TEST_WORK (default
# real-runtime-work here), where the logs stay too; a real user's is never
# touched. Ends with the line "N passed, N failed, N skipped", counting
# checks, and with status 0 when none failed.
# DROMIK_TEST_RUNNER=wine runs the same under Wine against the stand-in
# runtime, as a check of this script (with the Wine tests' environment and
# display, see tests/e2e/CMakeLists.txt).
set -euo pipefail

folder=${1:?usage: ${0##*/} FOLDER (with dromik_desktop.exe, window_tool.exe and settings.env)}
rows_test=$(cd "$(dirname "$0")" && pwd)/client_rows_test.sh
for file in dromik_desktop.exe window_tool.exe settings.env; do
  if [ ! -f "$folder/$file" ]; then
    echo "${0##*/}: $folder has no $file (see the build's target real_runtime_files)" >&2
    exit 2
  fi
done
folder=$(cd "$folder" && pwd)
set -a
source "$folder/settings.env"
set +a
export DROMIK_TEST_RUNNER=${DROMIK_TEST_RUNNER:-windows}
export DROMIK_TEST_CLIENT=$folder/dromik_desktop.exe DROMIK_TEST_WINDOW_TOOL=$folder/window_tool.exe
# The client takes its browsing-data folder's parent only when it is absolute.
mkdir -p "${DROMIK_TEST_WORK:=real-runtime-work}"
DROMIK_TEST_WORK=$(cd "$DROMIK_TEST_WORK" && pwd)
export DROMIK_TEST_WORK

if [ "$DROMIK_TEST_RUNNER" = windows ]; then
  # Git Bash's own tools before Windows' programs of the same names
  # (timeout.exe waits for a key, find.exe searches text).
  PATH=/usr/bin:$PATH
  # What the rows ran against: the machine-wide runtime's version, and
  # whether the client ran elevated (it then obeys no WEBVIEW2_* variable).
  reg query 'HKLM\SOFTWARE\WOW6432Node\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' //v pv 2>/dev/null |
    tr -d '\r' | awk '$1 == "pv" { print "runtime: " $3 }' || true
  if net session >/dev/null 2>&1; then echo "elevated: yes"; else echo "elevated: no"; fi
fi

output=$DROMIK_TEST_WORK/checks.txt
status=0
bash "$rows_test" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
passed=$(grep -c '^ok   ' "$output" || true)
failed=$(grep -c '^FAIL ' "$output" || true)
skipped=$(grep -c '^SKIP ' "$output" || true)
# 77: some case skipped. Any other status with no failed check means the
# rows ended early: that is a failure too.
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ "$failed" -eq 0 ]; then
  echo "FAIL client_rows_test.sh ended early (status $status)"
  failed=1
fi
echo "logs: $DROMIK_TEST_WORK"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
