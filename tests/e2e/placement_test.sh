# The window opens where it was when the game last ended: moved, closed, started again.
source "$E2E_LIB"

# frame_origin ID: prints "X Y", the screen position of the window's client area.
frame_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
sleep 1
xdotool windowmove "$win" 137 91
sleep 0.5
read -r mx my < <(frame_origin "$win")
sleep 2 # the start-up sequence ends; the keys work from then on
ended=0
for _ in $(seq 1 20); do
  xdotool windowactivate "$win" 2>/dev/null || true
  xdotool key --window "$win" Escape
  if wait_exit "$game_pid" 1; then ended=1; break; fi
done
[ "$ended" = 1 ] || fail "ESC did not end the game"

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window on the second start"
sleep 0.5
read -r x y < <(frame_origin "$win")
[ "$x" = "$mx" ] && [ "$y" = "$my" ] || fail "opened at $x,$y; it was at $mx,$my when closed"
echo "ok"
