#!/usr/bin/env bash
# A throwaway PostgreSQL server for the database tests and benchmarks.
#
#   scripts/pg_test_server.sh start STATE     makes and starts a cluster
#   scripts/pg_test_server.sh stop STATE      stops it and removes it
#   scripts/pg_test_server.sh run STATE -- COMMAND...
#                                             start, COMMAND, stop (also when
#                                             COMMAND fails or is interrupted)
#
# The cluster lives in a new folder under /tmp, listens on 127.0.0.1 on a free
# port and on a socket in that folder, and nowhere else. STATE is a folder of
# the caller's: `url` holds the server's address with user and password
# (postgresql://norva:PASSWORD@127.0.0.1:PORT, no database), `server` the
# cluster's folder; `skipped` the reason when no PostgreSQL server is
# installed (then start succeeds and the tests skip). initdb refuses root, so
# as root the server runs as the `postgres` user.
set -euo pipefail

usage() { sed -n '4,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[ $# -ge 2 ] || usage
action=$1
state=$2
shift 2

as_server=()
if [ "$(id -u)" -eq 0 ]; then as_server=(runuser -u postgres --); fi

start() {
  rm -rf "$state"
  mkdir -p "$state"
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "no PostgreSQL server installed (no initdb under /usr/lib/postgresql)" >"$state/skipped"
    cat "$state/skipped"
    return 0
  fi
  local dir password
  dir=$(mktemp -d /tmp/norva-pg.XXXXXX)
  echo "$dir" >"$state/server"
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  printf '%s\n' "$password" >"$dir/password"
  if [ ${#as_server[@]} -gt 0 ]; then chown -R postgres: "$dir"; fi
  chmod 700 "$dir"
  "${as_server[@]}" "$bin/initdb" -D "$dir/data" -U norva --pwfile="$dir/password" \
    --auth-host=scram-sha-256 --auth-local=trust -E UTF8 --no-locale --no-sync \
    >"$state/initdb.log" 2>&1 || { cat "$state/initdb.log" >&2; return 1; }
  rm -f "$dir/password"
  # A free port can be taken by someone else before the server binds it:
  # a few tries.
  local port tries
  for tries in 1 2 3 4 5; do
    port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
         -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir" \
         start >/dev/null 2>&1; then
      echo "postgresql://norva:$password@127.0.0.1:$port" >"$state/url"
      echo "PostgreSQL $("$bin/postgres" --version | awk '{print $3}') on 127.0.0.1:$port ($dir)"
      return 0
    fi
  done
  cat "$dir/server.log" >&2 || true
  return 1
}

stop() {
  [ -f "$state/server" ] || { rm -rf "$state"; return 0; }
  local dir
  dir=$(cat "$state/server")
  case "$dir" in
    /tmp/norva-pg.*) ;;
    *) echo "pg_test_server.sh: $state/server does not name a test server" >&2; return 1 ;;
  esac
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir" "$state"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  run)
    [ "${1:-}" = "--" ] && shift
    [ $# -gt 0 ] || usage
    trap stop EXIT
    trap 'exit 130' INT TERM
    start
    if [ -f "$state/url" ]; then SUITE_PG_URL=$(cat "$state/url"); export SUITE_PG_URL; fi
    "$@"
    ;;
  *) usage ;;
esac
