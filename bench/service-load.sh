#!/usr/bin/env bash
# Load on wundo-service over loopback with wrk, beside nginx serving a small static file on the
# same machine in the same run: check-in and redeem at 8, 64 and 256 keep-alive connections, on
# SQLite and on a throw-away PostgreSQL cluster, and redeem on two instances sharing that
# cluster. Prints a Markdown table (requests a second, median and 99th percentile latency).
# Usage: bench/service-load.sh BUILD_DIR [SECONDS]   (./dev bench-service runs it)
# WUNDO_SERVICE_OPTIONS adds options to every service started, e.g. "--threads 4".
set -euo pipefail
build=${1:?usage: service-load.sh BUILD_DIR [SECONDS]}
secs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
service="$build/server/wundo-service"
for tool in wrk nginx pg_virtualenv python3; do
  command -v "$tool" >/dev/null || { echo "service-load: $tool is missing (./dev bench-service installs it)" >&2; exit 1; }
done
[ -x "$service" ] || { echo "service-load: $service is not built" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -f "$work/nginx/nginx.pid" ] && kill "$(cat "$work/nginx/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# wrk at CONNS connections on each URL given (several: one wrk each, at once, CONNS split
# between them); prints "rps p50 p99" with the requests summed and the latencies of the
# first.
measure() {
  local conns=$1
  shift
  local each=$((conns / $#)) threads out=() i=0
  threads=$((each < 8 ? each : 8))
  for url in "$@"; do
    wrk -t"$threads" -c"$each" -d"${secs}s" --latency "$url" >"$work/wrk.$i" 2>&1 &
    out+=("$!")
    i=$((i + 1))
  done
  for p in "${out[@]}"; do wait "$p"; done
  python3 - "$work" "$i" <<'EOF'
import re, sys
work, n = sys.argv[1], int(sys.argv[2])
def ms(text):
    found = re.match(r"([\d.]+)(us|ms|s|m)", text)
    if not found:
        sys.exit("service-load: cannot read the latency " + repr(text))
    value, unit = found.groups()
    return float(value) * {"us": 0.001, "ms": 1, "s": 1000, "m": 60000}[unit]
rps, p50, p99 = 0.0, None, None
for i in range(n):
    text = open(f"{work}/wrk.{i}").read()
    if "Non-2xx" in text or "Socket errors" in text:
        print("service-load: errors in a run:\n" + text, file=sys.stderr)
    rps += float(re.search(r"Requests/sec:\s+([\d.]+)", text).group(1))
    if p50 is None:
        p50 = ms(re.search(r"^\s+50%\s+(\S+)", text, re.M).group(1))
        p99 = ms(re.search(r"^\s+99%\s+(\S+)", text, re.M).group(1))
print(f"{rps:.0f} {p50:.2f} {p99:.2f}")
EOF
}

row() { # LABEL CONNS URL...
  local label=$1 conns=$2
  shift 2
  read -r rps p50 p99 < <(measure "$conns" "$@")
  printf '| %s | %s | %s | %s | %s |\n' "$label" "$conns" "$rps" "$p50" "$p99"
}

start_service() { # PORT DB [options]; waits until it answers
  local port=$1
  shift
  # shellcheck disable=SC2086 # the options are words
  "$service" --port "$port" "$@" ${WUNDO_SERVICE_OPTIONS:-} >/dev/null 2>"$work/service.$port.log" &
  pids+=("$!")
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "service-load: the service on $port did not start:" >&2
  cat "$work/service.$port.log" >&2
  exit 1
}

redeem="/coupon.php?action=use_coupon&code=BENCH234&app=org.quenzolt.kip.wundo"

# nginx: one small file, the size of a check-in answer, with keep-alive as the service has.
mkdir -p "$work/nginx/logs" "$work/www"
echo -n 1766188800 >"$work/www/checkin.txt"
chmod -R a+rX "$work/www"
nginx_port=$(free_port)
cat >"$work/nginx/nginx.conf" <<EOF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
EOF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx"

echo "| run | connections | requests/s | p50 ms | p99 ms |"
echo "|---|---|---|---|---|"
nginx_url="http://127.0.0.1:$nginx_port/checkin.txt"

sqlite_port=$(free_port)
"$service" --db "$work/coupons.db" add-code BENCH234 1 2000000000 >/dev/null
start_service "$sqlite_port" --db "$work/coupons.db"
# Each check-in row right after nginx's at the same connections, so the machine is as busy
# for both.
for c in 8 64 256; do
  row "nginx, static file" "$c" "$nginx_url"
  row "check-in, SQLite" "$c" "http://127.0.0.1:$sqlite_port/checkin.php"
done
for c in 8 64 256; do row "redeem, SQLite" "$c" "http://127.0.0.1:$sqlite_port$redeem"; done

# PostgreSQL as a real server keeps it: fsync and synchronous_commit on.
export -f measure row start_service free_port
export service work secs redeem nginx_url
PGPORT=$(free_port) pg_virtualenv -t -o max_connections=200 bash -c '
  set -euo pipefail
  pids=()
  trap '"'"'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done'"'"' EXIT
  db=postgresql://
  "$service" --db "$db" add-code BENCH234 1 2000000000 >/dev/null
  one=$(free_port)
  start_service "$one" --db "$db"
  for c in 8 64 256; do
    row "nginx, static file" "$c" "$nginx_url"
    row "check-in, PostgreSQL" "$c" "http://127.0.0.1:$one/checkin.php"
  done
  for c in 8 64 256; do row "redeem, PostgreSQL" "$c" "http://127.0.0.1:$one$redeem"; done
  two=$(free_port)
  start_service "$two" --db "$db"
  # One instance again right before two, for the ratio.
  for c in 64 256; do
    row "redeem, PostgreSQL, one instance" "$c" "http://127.0.0.1:$one$redeem"
    row "redeem, PostgreSQL, two instances" "$c" "http://127.0.0.1:$one$redeem" "http://127.0.0.1:$two$redeem"
  done
' 2>"$work/pg.log" | grep '^|' || { cat "$work/pg.log" >&2; exit 1; }
