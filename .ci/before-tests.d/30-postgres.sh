#!/usr/bin/env bash
# Starts a local PostgreSQL for the server's persistence tests and records its URL where they
# look for it. Safe to run again: a running server, role or database is left as it is.
set -euo pipefail
USER_NAME=gillwick
PASSWORD=gillwick
DB_NAME=gillwick_test
PORT="${GILLWICK_TEST_PG_PORT:-5432}"
URL_FILE="${TMPDIR:-/tmp}/gillwick-test-postgres.url"

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] || { echo "PostgreSQL is not installed (tools/setup installs it)"; exit 1; }
  echo "$dir"
}
BIN=$(pg_bin)

ready() { "$BIN/pg_isready" -q -h 127.0.0.1 -p "$PORT"; }

if [ "$(id -u)" = 0 ]; then
  # As root, use the distribution's cluster and its postgres account.
  if ! ready; then
    cluster=$(pg_lsclusters -h 2>/dev/null | awk -v p="$PORT" '$3 == p {print $1" "$2; exit}')
    if [ -z "$cluster" ]; then
      version=$(basename "$(dirname "$BIN")")
      pg_createcluster -p "$PORT" "$version" main >/dev/null
      cluster="$version main"
    fi
    # shellcheck disable=SC2086
    pg_ctlcluster $cluster start
  fi
  psql_admin() { su postgres -c "psql -v ON_ERROR_STOP=1 -qtA -h /var/run/postgresql -p $PORT -d postgres -c \"$1\""; }
else
  # Without root, run a private cluster in a folder of this user.
  DATA="${XDG_CACHE_HOME:-$HOME/.cache}/gillwick-postgres"
  SOCKETS="$DATA/sockets"
  if ! ready; then
    if [ ! -f "$DATA/PG_VERSION" ]; then
      mkdir -p "$DATA"
      "$BIN/initdb" -D "$DATA" -A trust -U "$(id -un)" >/dev/null
    fi
    mkdir -p "$SOCKETS"
    "$BIN/pg_ctl" -D "$DATA" -l "$DATA/server.log" -w \
      -o "-p $PORT -k $SOCKETS -c listen_addresses=127.0.0.1" start >/dev/null
  fi
  psql_admin() { "$BIN/psql" -v ON_ERROR_STOP=1 -qtA -h "$SOCKETS" -p "$PORT" -d postgres -c "$1"; }
fi

for _ in $(seq 1 30); do ready && break; sleep 1; done
ready || { echo "PostgreSQL did not start on port $PORT"; exit 1; }

if [ "$(psql_admin "SELECT 1 FROM pg_roles WHERE rolname = '$USER_NAME'")" != 1 ]; then
  psql_admin "CREATE ROLE $USER_NAME LOGIN PASSWORD '$PASSWORD'"
fi
if [ "$(psql_admin "SELECT 1 FROM pg_database WHERE datname = '$DB_NAME'")" != 1 ]; then
  psql_admin "CREATE DATABASE $DB_NAME OWNER $USER_NAME"
fi

echo "postgresql://$USER_NAME:$PASSWORD@127.0.0.1:$PORT/$DB_NAME" > "$URL_FILE"
echo "PostgreSQL for the tests: $(sed 's/:[^:@]*@/:***@/' "$URL_FILE")"
