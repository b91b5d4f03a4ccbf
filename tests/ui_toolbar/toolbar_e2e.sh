# The real program's start-up with its toolbar: the opening effect shows before the main
# window (a square popup of the program, gone when the window appears); clicks on the
# picture during the intro neither start a ride nor count; the first click after the intro
# starts a ride (the pause button comes alive) and counts once (read back from the saved
# record after ESC).
source "$E2E_LIB"

# effect_seen PID: true while a square, borderless window of the program is on the screen.
effect_seen() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    read -r w h < <(window_size "$id" 2>/dev/null)
    [ -n "$w" ] && [ "$w" = "$h" ] && [ "$w" -gt 400 ] && return 0
  done
  return 1
}

# main_window PID: the id of the program's visible 400 x 336 window, if any.
main_window() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid "$1" --name "ミロンのロデオ" 2>/dev/null); do
    read -r w h < <(window_size "$id" 2>/dev/null)
    [ "$w" = 400 ] && [ "$h" = 336 ] && { echo "$id"; return 0; }
  done
  return 1
}

start_game
saw_effect=0
win=""
for _ in $(seq 1 200); do
  effect_seen "$game_pid" && saw_effect=1
  win=$(main_window "$game_pid" || true)
  [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended during start-up"
  sleep 0.05
done
[ -n "$win" ] || fail "no game window appeared"
window_seen=$(date +%s%N)
[ "$saw_effect" = 1 ] || fail "no opening effect before the window"
effect_seen "$game_pid" && fail "the opening effect is still on the screen with the window"

# During the intro (1.85 s from the window's appearance): three clicks on the picture.
read -r X Y < <(client_origin "$win")
px=$((X + 200)); py=$((Y + 36 + 150))
xdotool mousemove "$px" "$py"
sleep 0.1
for _ in 1 2 3; do
  xdotool click 1
  sleep 0.1
done
intro_clicks_done=$(date +%s%N)
[ $(( (intro_clicks_done - window_seen) / 1000000 )) -lt 1500 ] ||
  fail "the clicks meant for the intro came too late to test it"

# After the intro: the game has started and is still on its title (the pause button shows
# its disabled picture); one click starts a ride (the pause button comes alive).
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the game ended by itself"
pause_button() { import -window "$win" -crop 34x30+39+4 +repage "$e2e_home/$1.png"; }
pause_button stopped
xdotool click 1
sleep 0.5
pause_button running
changed=$(compare -metric AE "$e2e_home/stopped.png" "$e2e_home/running.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 50 ] 2>/dev/null ||
  fail "the pause button did not change after the click (pixels changed: '$changed')"
press_keys "$win" Escape || fail "the game window took no focus"
wait_exit "$game_pid" 10 || fail "ESC did not end the game"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"

clicks=$("$RECORD_HELPER" show | sed -n 's/^clicks=//p')
[ "$clicks" = 1 ] || fail "clicks counted: '$clicks', expected 1 (only the one after the intro)"
echo "ok"
