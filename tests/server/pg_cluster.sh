#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and benchmark.
#   pg_cluster.sh start STATE_FILE   initdb into a new temporary folder, start the server on a
#                                    unix socket of its own (no TCP port) and write the
#                                    libpq connection string to STATE_FILE (line 1) and the
#                                    folder (line 2)
#   pg_cluster.sh stop STATE_FILE    stop that server and delete its folder
# PostgreSQL refuses to run as root: as root the cluster belongs to the user "nobody".
set -euo pipefail

action=${1:?start or stop}
state=${2:?state file}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
[ -x "$bindir/pg_ctl" ] || { echo "pg_cluster: PostgreSQL server binaries not found" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u nobody --)
fi

case $action in
start)
  dir=$(mktemp -d /tmp/mg-pg.XXXXXX)
  chmod 755 "$dir"
  mkdir "$dir/data" "$dir/sock"
  [ ${#as_owner[@]} -eq 0 ] || chown nobody "$dir/data" "$dir/sock"
  "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U ranking --auth=trust -E UTF8 \
    --no-locale >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  # Throwaway data: no fsync; no TCP, only the socket in the cluster's own folder.
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/sock/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir/sock' -c fsync=off \
        -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$dir/sock/server.log" >&2; exit 1; }
  printf 'host=%s user=ranking dbname=postgres\n%s\n' "$dir/sock" "$dir" >"$state"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(sed -n 2p "$state")
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    rm -rf "$dir"
  fi
  rm -f "$state"
  ;;
*)
  echo "pg_cluster: unknown action $action" >&2
  exit 2
  ;;
esac
