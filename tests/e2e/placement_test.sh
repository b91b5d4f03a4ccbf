# The window opens where it was when the game last ended: moved, closed, started again.
source "$E2E_LIB"

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
sleep 1
xdotool windowmove "$win" 137 91
sleep 0.5
read -r mx my < <(client_origin "$win")
end_with_escape "$win" "$game_pid"

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window on the second start"
sleep 0.5
read -r x y < <(client_origin "$win")
[ "$x" = "$mx" ] && [ "$y" = "$my" ] || fail "opened at $x,$y; it was at $mx,$my when closed"
echo "ok"
