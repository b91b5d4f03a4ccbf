# A new user starts the game: the window titled with the game's name opens with a 400 x 300
# picture below the 36-pixel toolbar strip; ESC after the start closes it with exit code 0.
source "$E2E_LIB"

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
read -r w h < <(window_size "$win")
[ "$w" = 400 ] && [ "$h" = 336 ] || fail "client area is ${w}x${h}, expected 400x336"

# The keys work once the start-up sequence has finished and the game has started; until then
# ESC does nothing, so it is pressed again each second until the game ends (or 20 s pass).
sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
ended=0
for _ in $(seq 1 20); do
  xdotool windowactivate "$win" 2>/dev/null || true
  xdotool key --window "$win" Escape
  if wait_exit "$game_pid" 1; then ended=1; break; fi
done
[ "$ended" = 1 ] || fail "ESC did not end the game"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
ls "$TMPDIR"/mgr* >/dev/null 2>&1 && fail "temporary asset files left behind"
echo "ok"
