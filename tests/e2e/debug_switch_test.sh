# The debug switch of the README: with MG_DEBUG=1 the real program writes its debug lines
# (the sheets it loads at start-up) to standard error; without it, or with MG_DEBUG=0, none.
source "$E2E_LIB"

# debug_lines VALUE: starts the game with MG_DEBUG=VALUE ("-" for unset), ends it after the
# start-up and prints how many of its lines on standard error are debug lines.
debug_lines() {
  local log=$e2e_home/debug-$1.log
  if [ "$1" = - ]; then
    env -u MG_DEBUG "$MIRON_RODEO" >"$log" 2>&1 &
  else
    MG_DEBUG=$1 "$MIRON_RODEO" >"$log" 2>&1 &
  fi
  game_pid=$!
  started_pids+=("$game_pid")
  local win
  win=$(wait_window "$game_pid" 20) || fail "no game window with MG_DEBUG=$1"
  sleep 2 # the start-up sequence loads the sheets
  end_with_escape "$win" "$game_pid"
  [ "$exit_code" = 0 ] || fail "MG_DEBUG=$1: exit code $exit_code"
  grep -c '^rodeo: ' "$log" || true
}

on=$(debug_lines 1)
[ "$on" -ge 4 ] || fail "MG_DEBUG=1 wrote $on debug lines, expected one per sheet at least"
grep -q '^rodeo: klDrawBMPToDirectDrawSurface start ' "$e2e_home/debug-1.log" ||
  fail "MG_DEBUG=1: no sheet loading among: $(head -n 5 "$e2e_home/debug-1.log")"
for value in - 0; do
  off=$(debug_lines "$value")
  [ "$off" = 0 ] || fail "MG_DEBUG=$value wrote $off debug lines"
done
echo "ok"
