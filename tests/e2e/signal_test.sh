# Ending the game with a signal (SIGTERM from the session, Ctrl-C in a terminal) is an orderly
# end: exit code 0, the record saved, no temporary asset file left, also with a dialog open.
source "$E2E_LIB"

for signal in TERM INT; do
  start_game
  win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
  sleep 3 # the start-up sequence; then the archive is extracted
  ls "$TMPDIR"/mgr* >/dev/null 2>&1 || fail "no extracted assets while the game runs"
  if [ "$signal" = INT ]; then
    xdotool windowactivate "$win" 2>/dev/null || true
    sleep 0.3
    xdotool key --window "$win" F10 # the about box stays open
    sleep 0.7
  fi
  kill -s "$signal" "$game_pid"
  wait_exit "$game_pid" 10 || fail "SIG$signal did not end the game"
  [ "$exit_code" = 0 ] || fail "SIG$signal: exit code $exit_code"
  ls "$TMPDIR"/mgr* >/dev/null 2>&1 && fail "SIG$signal: temporary asset files left behind"
  ls "$XDG_CONFIG_HOME"/TAPPERHOUSE/*.conf >/dev/null 2>&1 || fail "SIG$signal: record not saved"
  rm -rf "$XDG_CONFIG_HOME"/TAPPERHOUSE
done
echo "ok"
