# The frame and the window manager: the frame is shown without taking the focus and takes it
# when the game starts; dragging it by its title bar pauses a running ride until the button is
# released, as a modal move loop does, whatever the window manager does with the focus; then
# the ride goes on where it was.
source "$E2E_LIB"
export MG_DEBUG=1 # pauses and resumes show as "Stop1" and "Stop0"

xdotool mousemove 0 0
start_game
log=$e2e_home/game-$$.log
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
sleep 0.5 # what the window manager does with a new window is done; the intro still runs
[ "$(xdotool getwindowfocus)" != "$win" ] || fail "the frame took the focus before the game started"
wait_assets 20 || fail "the game did not start"
focused=""
for _ in $(seq 1 30); do
  [ "$(xdotool getwindowfocus)" = "$win" ] && { focused=1; break; }
  sleep 0.1
done
[ -n "$focused" ] || fail "the frame did not take the focus when the game started"

# stops N: how many times the game clock was frozen (N=1) or unfrozen (N=0) so far.
stops() { grep -c "^rodeo: Stop$1\$" "$log" || true; }

press_keys "$win" F5 || fail "no focus for F5"
sleep 0.5
read -r x y < <(client_origin "$win")
paused=$(stops 1)
resumed=$(stops 0)
xdotool mousemove $((x + 150)) $((y - 8)) # the title bar above the toolbar
sleep 0.2
xdotool mousedown 1
for _ in $(seq 1 10); do
  xdotool mousemove_relative 5 3
  sleep 0.05
done
sleep 0.5
during_paused=$(stops 1)
during_resumed=$(stops 0)
xdotool mouseup 1
sleep 0.5
[ "$during_paused" -gt "$paused" ] || fail "dragging the window did not pause the ride"
[ "$during_resumed" = "$resumed" ] || fail "the ride went on while the window was still dragged"
[ "$(stops 0)" -gt "$resumed" ] || fail "the ride did not go on after the drag"
read -r x2 y2 < <(client_origin "$win")
[ "$x2" != "$x" ] || [ "$y2" != "$y" ] || fail "the window did not move: the drag never happened"

end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "ok"
