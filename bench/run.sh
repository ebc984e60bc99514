#!/usr/bin/env bash
# Builds what the bench measures and prints its table: start-up and memory of
# the client beside a minimal WebKitGTK program, sizes, the installer's fresh
# install under Wine, and URL parse-and-filter speed.
#   bench/run.sh [--runs N] [--warmup N] [--settle S] [--installer-runs N]
#                [--url-warmups N] [--url-repeats N]
# The options go to bench/bench.py (see its --help). Build trees:
# build/bench-linux (Release) and build/bench-windows (the windows preset).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

linux=build/bench-linux
windows=build/bench-windows
echo "== build: $linux" >&2
cmake --preset linux -B "$linux" -DCMAKE_BUILD_TYPE=Release -DDROMIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$linux" -j "$jobs" --target dromik_desktop bench_client bench_webview bench_url
echo "== build: $windows" >&2
cmake --preset windows -B "$windows" >/dev/null
cmake --build "$windows" -j "$jobs" --target dromik_desktop pelvane_setup pelvane_setup_plain

port=$(sed -n 's/^DROMIK_BENCH_PORT:STRING=//p' "$linux/CMakeCache.txt")
bench=(/usr/bin/python3 bench/bench.py
  --client "$linux/bench/bench_client" --webview "$linux/bench/bench_webview"
  --port "$port" --cert "$linux/bench/certificate/cert.pem" --key "$linux/bench/certificate/key.pem"
  --linux-client "$linux/src/dromik_desktop" --url-program "$linux/bench/bench_url"
  --desktop-exe "$windows/src/dromik_desktop.exe" --setup-exe "$windows/installer/pelvane_setup.exe"
  --setup-plain-exe "$windows/installer/pelvane_setup_plain.exe" --wine-dir "$PWD/$windows/bench-wine"
  "$@")

# A private network namespace, where the namespace can be had: the bench's
# service port and the bridge's fixed port 24892 then meet nobody else's.
if unshare --net true 2>/dev/null && command -v ip >/dev/null; then
  exec unshare --net sh -c 'ip link set lo up && exec "$@"' sh tests/e2e/with-display.sh "${bench[@]}"
fi
echo "bench: no private network namespace here; the ports are the machine's" >&2
exec tests/e2e/with-display.sh "${bench[@]}"
