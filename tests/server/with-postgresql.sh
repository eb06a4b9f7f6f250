#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster made by pg_virtualenv (Debian package
# postgresql): the command finds it through the PG* variables and WUNDO_TEST_POSTGRES, and the
# cluster is dropped when the command ends. When no cluster can be started, the command runs
# without one (its PostgreSQL tests skip, saying why) and this exits 77, which ctest reports
# as skipped.
# Usage: with-postgresql.sh COMMAND [ARGS...]
set -u
why=""
if ! command -v pg_virtualenv >/dev/null; then
  why="pg_virtualenv is not installed (Debian package postgresql)"
else
  started=$(mktemp)
  trap 'rm -f "$started"' EXIT
  for attempt in 1 2 3; do
    # A port of our own, so test runs beside each other (or a system cluster) do not meet.
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    PGPORT=$port pg_virtualenv -t -o fsync=off -o max_connections=200 \
      sh -c ': >"$0"; echo started >"$0"; WUNDO_TEST_POSTGRES=postgresql:// exec "$@"' "$started" "$@"
    rc=$?
    [ -s "$started" ] && exit $rc
    echo "with-postgresql: no cluster on attempt $attempt" >&2
  done
  why="pg_virtualenv could not start a PostgreSQL cluster (its output is above)"
fi
echo "with-postgresql: $why; the PostgreSQL tests are skipped" >&2
WUNDO_TEST_POSTGRES_UNAVAILABLE="$why" "$@"
exit 77
