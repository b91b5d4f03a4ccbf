# Every ride kept as its inputs, end to end: the real game rides with real presses (XTEST),
# the ride places and its replay lies beside the record, holding those presses and giving
# the ride's own fall and time; --replay on that file shows the same fall at the same pass
# and the same time, under the "REPLAY" mark, and hands no result over; after a restart the
# records dialog still offers it, and a double-click on its row watches it.
source "$E2E_LIB"
command -v import >/dev/null || { echo "imagemagick missing: skipped"; exit 77; }
export MG_DEBUG=1 # the game's debug lines name each ride: time, side, passes

replays=$HOME/.local/share/TAPPERHOUSE/ミロンのロデオ/replays
log=$e2e_home/game-$$.log

# wait_line PATTERN SECONDS: prints the game's last debug line matching the pattern.
wait_line() {
  local line=""
  for _ in $(seq 1 $(($2 * 10))); do
    line=$(grep -a "^rodeo: $1" "$log" | tail -n 1 || true)
    [ -n "$line" ] && { echo "${line#rodeo: }"; return 0; }
    sleep 0.1
  done
  return 1
}

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
wait_assets 30 || fail "the game did not start"
sleep 1
read -r x y < <(client_origin "$win")
cx=$((x + 200)) cy=$((y + 36 + 150))
for _ in 1 2 3; do press_keys "$win" F5 || true; sleep 0.3; done
xdotool mousemove "$cx" "$cy"
sleep 2 # READY, then GO
for _ in $(seq 1 10); do
  xdotool click 3; sleep 0.2
  xdotool click 1; sleep 0.2
done
card=$(wait_title "$game_pid" "記錄單" 90) || fail "the ride did not place"
ride=$(wait_line "ride:" 5) || fail "the game named no ride"
close_card() {
  for _ in 1 2 3 4 5; do
    press_keys "$card" Return || true
    xwininfo -id "$card" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.5
  done
  return 1
}
close_card || fail "Enter did not close the name card"

file=$replays/top-01.replay
[ -f "$file" ] || fail "no replay beside the record: $(ls -R "$HOME/.local/share" 2>&1)"
kept=$("$REPLAY_INFO" "$file") || fail "the kept replay does not play: $kept"
[ "$(head -n 1 <<<"$kept")" = "$ride" ] || fail "the replay gives '$kept', the ride was '$ride'"
presses=$(sed -n 's/^presses: //p' <<<"$kept")
[ "$presses" -gt 0 ] || fail "the replay holds none of the ride's presses"
end_with_escape "$win" "$game_pid"
grep -aq "is ignored" "$log" && fail "a kept replay was ignored: $(grep -a 'is ignored' "$log")"

# Watched from the command line: the same fall, pass and time, no result handed over.
: >"$log"
"$MIRON_RODEO" --replay "$file" >"$log" 2>&1 &
game_pid=$!
started_pids+=("$game_pid")
win=$(wait_window "$game_pid" 20) || fail "no game window for --replay"
wait_line "ride:" 1 >/dev/null && fail "the watched ride was taken for a new one"
sleep 4
white=$(mark_white "$win")
[ "$white" -gt 30 ] || fail "no REPLAY mark while watching ($white white pixels)"
watched=$(wait_line "watched ride:" 60) || fail "the watched ride did not end"
[ "${watched#watched }" = "$ride" ] || fail "watched '$watched', the ride was '$ride'"
sleep 5 # the landing: a watched ride asks for no name
wait_title "$game_pid" "記錄單" 1 >/dev/null && fail "a watched ride asked for a name"
white=$(mark_white "$win")
[ "$white" -lt 5 ] || fail "the REPLAY mark stayed after the watched ride ($white)"
end_with_escape "$win" "$game_pid"

# After a restart the records dialog offers the ride: a double-click on its row watches it.
: >"$log"
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window after the restart"
wait_assets 30 || fail "the game did not start again"
sleep 1
records=""
for _ in 1 2 3 4 5; do
  press_keys "$win" F8 || true
  records=$(wait_title "$game_pid" "記錄" 2) && break
done
[ -n "$records" ] || fail "F8 showed no records"
sleep 1 # the slide-in
read -r rx ry < <(client_origin "$records")
# The table picture stands at (8, 10) of the dialog, its first row 33 to 52 pixels down.
xdotool mousemove $((rx + 8 + 175)) $((ry + 10 + 2 + 43))
sleep 0.3
xdotool click --repeat 2 --delay 60 1
watched=$(wait_line "watched ride:" 60) || fail "the double-click watched nothing"
[ "${watched#watched }" = "$ride" ] || fail "watched '$watched' from the records, the ride was '$ride'"
end_with_escape "$win" "$game_pid"
echo "ok"
