#!/usr/bin/env bash
# Builds a development client on the substitute service, starts the service,
# opens the client's window, and stops the service when the window closes.
# The client's exit status is this script's.
#   DROMIK_DEV_PORT   the service's port on localhost (default 8443)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

port=${DROMIK_DEV_PORT:-8443}
build=build/dev
certificate=$PWD/$build/devserver-certificate

# One certificate for the build and the service: the build compiles it in as
# the one it trusts for localhost. Renewed a day before it runs out.
python3 devserver/server.py --keep-certificate "$certificate"

cmake --preset linux -B "$build" -DDROMIK_BUILD_TESTS=OFF \
  -DDROMIK_SERVICE_ORIGIN="https://localhost:$port" \
  -DDROMIK_DEV_TLS_CERT="$certificate/cert.pem" >/dev/null
cmake --build "$build" --target dromik_desktop -j "$(nproc)"

python3 devserver/server.py --port "$port" \
  --cert "$certificate/cert.pem" --key "$certificate/key.pem" &
server=$!
stop_server() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop_server EXIT

# The client must not start before the service answers.
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "run.sh: the substitute service did not start" >&2; exit 1; }
  sleep 0.1
done

set +e
"$build/src/dromik_desktop"
status=$?
exit $status
