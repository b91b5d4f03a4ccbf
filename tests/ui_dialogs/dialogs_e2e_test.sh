# A new user rides until the rider falls: the placing ride asks for the name, "取消" shows the
# records with the new row in yellow, the record is saved before the program ends, the about
# box opens and closes, and after a restart the records show the row in white.
# A key reaches the window that has the focus, so each key is sent once its window has the
# focus, and a key that must close a window is repeated until it has.
source "$E2E_LIB"

# wait_gone ID SECONDS: succeeds when the window is no longer visible.
wait_gone() {
  for _ in $(seq 1 $(($2 * 10))); do
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
    sleep 0.1
  done
  return 1
}

# close_with ID KEY: sends the key until the window has gone (at most five tries).
close_with() {
  for _ in 1 2 3 4 5; do
    press_keys "$1" "$2" || true
    wait_gone "$1" 1 && return 0
  done
  return 1
}

# row_colour_count ID COLOUR: how many pixels of the records table's name, time and unit
# columns (right of the row numbers) have exactly that colour. The table picture stands at
# (8, 10) of the dialog's client area; the columns start 43 pixels into it.
row_colour_count() {
  local shot=$e2e_home/shot-$1.png
  import -window "$1" "$shot"
  convert "$shot" -alpha off -crop 307x232+51+10 +repage -fill black +opaque "$2" \
    -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info:
}

# open_with WIN KEY TITLE: sends the key until the game shows a window with that title
# (at most five tries); prints its id.
open_with() {
  local id
  for _ in 1 2 3 4 5; do
    press_keys "$1" "$2" || true
    id=$(wait_title "$game_pid" "$3" 2) && { echo "$id"; return 0; }
  done
  return 1
}

# quit_game WIN: ESC until the game has ended.
quit_game() {
  for _ in 1 2 3 4 5; do
    press_keys "$1" Escape || true
    wait_exit "$game_pid" 2 && return 0
  done
  return 1
}

command -v import >/dev/null || { echo "imagemagick missing: skipped"; exit 77; }

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
sleep 3 # the start-up sequence, then the keys work

# About box.
about=$(open_with "$win" F10 "關於") || fail "F10 showed no about box"
close_with "$about" Escape || fail "ESC did not close the about box"

# A ride without any press: the rider falls, and an empty table places it first.
# F5 while a ride is under way does nothing, so a repeated key cannot start a second one.
for _ in 1 2 3; do press_keys "$win" F5 || true; sleep 0.5; done
card=$(wait_title "$game_pid" "記錄單" 90) || fail "the placing ride asked for no name"
type_text "$card" "Tex" || fail "the name card took no focus" # replaces the selected last name
press_keys "$card" Tab Tab space || fail "the name card took no focus" # "取消": name stored, records follow
records=$(wait_title "$game_pid" "記錄" 10) || fail "取消 did not lead to the records"
sleep 1 # the slide-in
yellow=$(row_colour_count "$records" "#FFFF00")
[ "$yellow" -gt 30 ] || fail "no highlighted row in the records ($yellow yellow pixels)"
close_with "$records" Escape || fail "ESC did not close the records"

# Saved once the name was entered, before the program ends.
# (The records dialog closes just before the save: allow the write a moment.)
saved=""
for _ in $(seq 1 20); do
  conf=$(find "$XDG_CONFIG_HOME" -name '*.conf' -path '*TAPPERHOUSE*' | head -n 1)
  [ -n "$conf" ] && grep -Eq '^MX100=[0-9A-F]{732}$' "$conf" && { saved=1; break; }
  sleep 0.1
done
[ -n "$saved" ] || fail "the named record was not saved: $(ls -R "$XDG_CONFIG_HOME")"

quit_game "$win" || fail "ESC did not end the game"

# The next start shows the row again, now white.
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window after the restart"
sleep 3
records=$(open_with "$win" F8 "記錄") || fail "F8 showed no records"
sleep 1
white=$(row_colour_count "$records" "#FFFFFF")
yellow=$(row_colour_count "$records" "#FFFF00")
[ "$white" -gt 30 ] && [ "$yellow" -eq 0 ] || fail "records after restart: $white white, $yellow yellow"
close_with "$records" Escape || fail "ESC did not close the records"
quit_game "$win" || fail "ESC did not end the game"
echo "ok"
