# A new user starts the game: the window titled with the game's name opens with a 400 x 300
# picture below the 36-pixel toolbar strip; ESC after the start closes it with exit code 0.
source "$E2E_LIB"

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
read -r w h < <(window_size "$win")
[ "$w" = 400 ] && [ "$h" = 336 ] || fail "client area is ${w}x${h}, expected 400x336"

sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
[ -z "$(asset_files)" ] || fail "temporary asset files left behind: $(asset_files)"
echo "ok"
