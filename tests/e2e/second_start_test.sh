# Starting the game while the running copy is ending always leaves exactly one game running:
# a copy is started, and the running one is sent SIGTERM or killed a given time later. The
# copy that is left is the running one of the next row. Last, two copies started together.
source "$E2E_LIB"

# running: the started copies that are still alive, one pid a line.
running() {
  for p in "${started_pids[@]}"; do
    kill -0 "$p" 2>/dev/null && echo "$p"
  done
  return 0
}

# settle: waits (12 s at most) until exactly one started copy runs and it shows its window;
# prints its pid.
settle() {
  local alive
  for _ in $(seq 1 120); do
    alive=$(running)
    if [ "$(echo "$alive" | grep -c .)" = 1 ] &&
       xdotool search --all --onlyvisible --pid "$alive" --name '^ミロンのロデオ$' >/dev/null 2>&1; then
      echo "$alive"
      return 0
    fi
    sleep 0.1
  done
  echo "running: $(running | tr '\n' ' ')" >&2
  return 1
}

start_game
wait_window "$game_pid" 20 >/dev/null || fail "no window for the first copy"
current=$game_pid
for row in TERM:0 TERM:100 TERM:250 TERM:500 KILL:0 KILL:100 KILL:250 KILL:500; do
  signal=${row%:*}
  delay=${row#*:}
  start_game
  sleep "$(printf '0.%03d' "$delay")"
  kill -"$signal" "$current"
  current=$(settle) || fail "SIGTERM/KILL $row: not exactly one game running afterwards"
  [ "$current" = "$game_pid" ] || fail "$row: the ending copy is still the one running"
  echo "$row: one game running"
done

kill -TERM "$current"
wait_exit "$current" 20 || fail "the last copy did not end"
start_game
start_game
settle >/dev/null || fail "two copies started together: not exactly one running"
echo "two together: one game running"
echo "ok"
