# A second copy of the game ends within four seconds without a window while the first stays
# (it watches the first for a second after its answer, in case the first was ending).
source "$E2E_LIB"

start_game
first=$game_pid
wait_window "$first" 20 >/dev/null || fail "no window for the first copy"

start_game
second=$game_pid
wait_exit "$second" 4 || fail "the second copy did not end within 4 s"
xdotool search --all --pid "$second" --name "ミロンのロデオ" >/dev/null 2>&1 \
  && fail "the second copy showed a window"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
wait_window "$first" 2 >/dev/null || fail "the first copy lost its window"
echo "ok"
