#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and benchmarks, with the deployment's
# own settings (server/deploy/postgresql/mg-ranking.conf).
#   pg_cluster.sh start STATE_FILE [durable]
#                                    initdb into a new temporary folder, start the server on a
#                                    unix socket of its own (no TCP port) and write the
#                                    libpq connection string to STATE_FILE (line 1) and the
#                                    folder (line 2). The tests' cluster keeps nothing on disk
#                                    (no fsync); "durable" keeps the deployment's settings as
#                                    they are, for the benchmarks, which measure what ships.
#   pg_cluster.sh crash STATE_FILE   stop that server at once, as a crash of it would (what it
#                                    had not written out is lost), and start it again: it
#                                    recovers from its log
#   pg_cluster.sh stop STATE_FILE    stop that server and delete its folder
# PostgreSQL refuses to run as root: as root the cluster belongs to the user "nobody".
set -euo pipefail

action=${1:?start, crash or stop}
state=${2:?state file}
mode=${3:-throwaway}
settings=$(cd "$(dirname "$0")/../../server/deploy/postgresql" && pwd)/mg-ranking.conf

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
  cp "$settings" "$dir/data/mg-ranking.conf"
  # No TCP, only the socket in the cluster's own folder; throwaway data needs no fsync.
  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$dir/sock'"
    echo "max_connections = 200"
    case $mode in
    throwaway) printf '%s\n' "fsync = off" "synchronous_commit = off" "full_page_writes = off" ;;
    durable) ;;
    *) echo "pg_cluster: unknown mode $mode" >&2; exit 2 ;;
    esac
  } >"$dir/data/cluster.conf"
  printf '%s\n' "include 'mg-ranking.conf'" "include 'cluster.conf'" >>"$dir/data/postgresql.conf"
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/sock/server.log" -w -t 60 start \
    >/dev/null || { cat "$dir/sock/server.log" >&2; exit 1; }
  printf 'host=%s user=ranking dbname=postgres\n%s\n' "$dir/sock" "$dir" >"$state"
  ;;
crash)
  dir=$(sed -n 2p "$state")
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/sock/server.log" -w -t 60 start \
    >/dev/null || { cat "$dir/sock/server.log" >&2; exit 1; }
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
