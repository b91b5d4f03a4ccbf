# The record on a full disk: a named ride that cannot be saved leaves the stored record as it
# was, the player is told once (the file and the reason), however many rides follow, and once
# there is room again the next save writes the rides. Needs root and mount for a small tmpfs
# of its own; the file-size-limit and read-only cases are tested without them
# (tests/app/record_saver_test.cpp).
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || { echo "needs root to mount a small tmpfs: skipped"; exit 77; }
mount -t tmpfs -o size=64k tmpfs "$XDG_CONFIG_HOME" 2>/dev/null || { echo "mount refused: skipped"; exit 77; }
trap 'umount -l "$XDG_CONFIG_HOME" 2>/dev/null || true; e2e_cleanup' EXIT

record_text() { cat "$XDG_CONFIG_HOME"/TAPPERHOUSE/*.conf 2>/dev/null || true; }
# boxes: the game's windows with its title besides the main window (the message box).
boxes() { echo $(( $(xdotool search --all --onlyvisible --pid "$game_pid" --name "^ミロンのロデオ\$" 2>/dev/null | wc -l) - 1 )); }

# ride_and_confirm WIN: a ride without presses, which places; the name confirmed at once.
ride_and_confirm() {
  for _ in 1 2 3; do press_keys "$1" F5 || true; sleep 0.5; done
  local card
  card=$(wait_title "$game_pid" "記錄單" 90) || fail "the placing ride asked for no name"
  press_keys "$card" Return || fail "the name card took no focus"
}

# A first run leaves a stored record (no rides yet).
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
wait_assets 20 || fail "the game did not start"
end_with_escape "$win" "$game_pid"
before=$(record_text)
echo "$before" | grep -Eq '^MX100=[0-9A-F]{732}$' || fail "no record stored: $before"

# The disk fills up.
dd if=/dev/zero of="$XDG_CONFIG_HOME/filler" bs=4k 2>/dev/null || true

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window on the full disk"
wait_assets 20 || fail "the game did not start on the full disk"
ride_and_confirm "$win"
for _ in $(seq 1 50); do [ "$(boxes)" -ge 1 ] && break; sleep 0.1; done
[ "$(boxes)" = 1 ] || fail "the failed save was not told"
grep -q "No space left on device" "$e2e_home/game-$$.log" || fail "the reason went nowhere: $(cat "$e2e_home/game-$$.log")"
box=$(xdotool search --all --onlyvisible --pid "$game_pid" --name "^ミロンのロデオ\$" | grep -vx "$win" | head -n 1)
press_keys "$box" Return || fail "the message box took no focus"
for _ in $(seq 1 30); do [ "$(boxes)" = 0 ] && break; sleep 0.1; done
[ "$(record_text)" = "$before" ] || fail "the stored record changed on the full disk"

# A second placing ride fails to save too, and says nothing more.
ride_and_confirm "$win"
sleep 2
[ "$(boxes)" = 0 ] || fail "the failure was told a second time"
[ "$(grep -c 'could not be saved' "$e2e_home/game-$$.log")" = 2 ] || fail "the second failure is not on standard error"
[ "$(record_text)" = "$before" ] || fail "the stored record changed on the full disk"

# Room again: the save at the end writes both rides.
rm -f "$XDG_CONFIG_HOME/filler"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
after=$(record_text)
[ "$after" != "$before" ] && echo "$after" | grep -Eq '^MX100=[0-9A-F]{732}$' || fail "the rides were not saved: $after"
echo "ok"
