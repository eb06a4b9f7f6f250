#!/usr/bin/env bash
# Starts the online service on a free loopback port, runs the desktop game against it, and
# stops the service when the game ends.
# Usage: tools/run-with-service.sh BUILD_DIR [wundo options...]
set -euo pipefail
build=${1:?usage: run-with-service.sh BUILD_DIR [wundo options...]}
shift
game="$build/desktop/wundo"
service="$build/server/wundo-service"
# The service keeps its database in the game's data folder: the one given with --data-dir, else
# the game's default (the same choice as the game's: XDG_DATA_HOME, then HOME, then wundo-data).
if [ -n "${XDG_DATA_HOME:-}" ]; then
  data="$XDG_DATA_HOME/wundo"
elif [ -n "${HOME:-}" ]; then
  data="$HOME/.local/share/wundo"
else
  data=wundo-data
fi
prev=""
for a in "$@"; do
  [ "$prev" = "--data-dir" ] && data=$a
  prev=$a
done
mkdir -p "$data"

if [ ! -x "$service" ]; then
  echo "run-with-service: $service is not built; playing without the online service" >&2
  exec "$game" "$@"
fi

log="$data/service.log"
"$service" --port 0 --db "$data/service.db" >"$log" 2>&1 &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true' EXIT
# The service names its port on its first line: "wundo-service listening on ADDR:PORT".
first=""
for _ in $(seq 50); do
  first=$(grep -m1 'listening on' "$log" 2>/dev/null || true)
  [ -n "$first" ] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
port=${first##*:}
case "$port" in
  '' | *[!0-9]*)
    echo "run-with-service: the service did not start (${first:-no output})" >&2
    exec "$game" "$@"
    ;;
esac
echo "run-with-service: online service on http://127.0.0.1:$port/" >&2
"$game" --service "http://127.0.0.1:$port/" "$@"
