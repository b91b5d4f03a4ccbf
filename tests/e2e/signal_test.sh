# Ending the game with a signal (SIGTERM from the session, Ctrl-C in a terminal) is an orderly
# end: exit code 0, the record saved, no temporary asset file left, also with a dialog open.
source "$E2E_LIB"

for signal in TERM INT; do
  if [ "$signal" = INT ]; then
    # A script's background job starts with SIGINT ignored, which the game keeps; Ctrl-C in
    # a terminal reaches a game started in the foreground, where it is not.
    env --default-signal=INT "$MIRON_RODEO" >"$e2e_home/game-int.log" 2>&1 &
    game_pid=$!
    started_pids+=("$game_pid")
  else
    start_game
  fi
  win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
  wait_assets 20 || fail "no extracted assets while the game runs"
  if [ "$signal" = INT ]; then
    press_keys "$win" F10 || true # the about box stays open
    sleep 0.7
  fi
  kill -s "$signal" "$game_pid"
  wait_exit "$game_pid" 10 || fail "SIG$signal did not end the game"
  [ "$exit_code" = 0 ] || fail "SIG$signal: exit code $exit_code"
  [ -z "$(asset_files)" ] || fail "SIG$signal: temporary asset files left behind"
  ls "$XDG_CONFIG_HOME"/TAPPERHOUSE/*.conf >/dev/null 2>&1 || fail "SIG$signal: record not saved"
  rm -rf "$XDG_CONFIG_HOME"/TAPPERHOUSE
done

# SIGTERM during the opening effect, 200 ms after the start: the same orderly end, and
# nothing of the game's is left in its runtime and temporary folders.
start_game
sleep 0.2
kill -s TERM "$game_pid"
wait_exit "$game_pid" 10 || fail "SIGTERM at 200 ms did not end the game"
[ "$exit_code" = 0 ] || fail "SIGTERM at 200 ms: exit code $exit_code"
left=$(find "$XDG_RUNTIME_DIR" "$TMPDIR" -mindepth 1 2>/dev/null || true)
[ -z "$left" ] || fail "SIGTERM at 200 ms left behind: $left"

# Started with SIGHUP ignored (nohup): a hang-up leaves the game running.
( trap '' HUP; exec "$MIRON_RODEO" ) >"$e2e_home/game-hup.log" 2>&1 &
game_pid=$!
started_pids+=("$game_pid")
wait_window "$game_pid" 20 >/dev/null || fail "no game window appeared"
kill -s HUP "$game_pid"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "an ignored SIGHUP ended the game"
kill -s TERM "$game_pid"
wait_exit "$game_pid" 10 || fail "SIGTERM did not end the game started under nohup"
[ "$exit_code" = 0 ] || fail "SIGTERM after an ignored SIGHUP: exit code $exit_code"
echo "ok"
