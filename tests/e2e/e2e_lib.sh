# Shared helpers of the end-to-end tests: an isolated home for each run, starting the game,
# finding its window, reading its geometry.
set -euo pipefail

[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool missing: skipped"; exit 77; }

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every run gets its own profile, token file, lock and temp folder.
e2e_home=$(mktemp -d)
chmod 700 "$e2e_home"
export HOME=$e2e_home
export XDG_CONFIG_HOME=$e2e_home/config
export XDG_RUNTIME_DIR=$e2e_home/run
export TMPDIR=$e2e_home/tmp
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The game's texts follow the locale and LANGUAGE: the tests look for the design's own texts,
# so they run under a locale without a translation unless E2E_LOCALE names another (ja_JP.UTF-8,
# zh_TW.UTF-8 ... to run them there).
export LC_ALL=${E2E_LOCALE:-C.UTF-8}
unset LANGUAGE

started_pids=()
e2e_cleanup() {
  # A signalled game ends in order and still writes its record: let it finish first.
  for p in "${started_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${started_pids[@]}"; do
    for _ in $(seq 1 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$p" 2>/dev/null || true
  done
  rm -rf "$e2e_home" || true
}
trap e2e_cleanup EXIT

# asset_files: the extracted asset files ("mgr" and six characters) in the game's runtime and
# temporary folders, one path a line.
asset_files() {
  find "$XDG_RUNTIME_DIR" "$TMPDIR" -type f -name 'mgr??????' 2>/dev/null || true
}

# wait_assets SECONDS: succeeds once the running game has extracted its nine assets (after
# the start-up sequence, which takes longer on a loaded machine).
wait_assets() {
  for _ in $(seq 1 $(($1 * 10))); do
    [ "$(asset_files | wc -l)" -ge 9 ] && return 0
    sleep 0.1
  done
  return 1
}

# start_game: starts the executable in the background; sets game_pid.
start_game() {
  "$MIRON_RODEO" >"$e2e_home/game-$$.log" 2>&1 &
  game_pid=$!
  started_pids+=("$game_pid")
}

# wait_title PID TITLE SECONDS: prints the id of the process's visible window with exactly
# that title.
wait_title() {
  local pid=$1 title=$2 limit=$3 id=""
  for _ in $(seq 1 $((limit * 10))); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# wait_window PID SECONDS: prints the id of the game's main window.
wait_window() {
  wait_title "$1" "ミロンのロデオ" "$2"
}

# client_origin ID: prints "X Y", the screen position of the window's client area.
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

# mark_white WIN: pure white pixels where the "REPLAY" mark stands, or a waiting replay's mark
# (bottom left of the picture at 1x; needs imagemagick).
mark_white() {
  local shot=$e2e_home/mark.png x y
  read -r x y < <(client_origin "$1")
  import -window root -crop "96x22+$((x + 4))+$((y + 36 + 276))" +repage "$shot"
  convert "$shot" -alpha off -fill black +opaque "#FFFFFF" -fill white -opaque "#FFFFFF" \
    -format "%[fx:round(mean*w*h)]" info:
}

# window_size ID: prints "WIDTH HEIGHT" of the window's client area.
window_size() {
  xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'
}

# wait_exit PID SECONDS: succeeds when the process ended in time; sets exit_code.
wait_exit() {
  local pid=$1 limit=$2
  for _ in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      exit_code=0
      wait "$pid" || exit_code=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# focus_window WIN: gives the window the keyboard focus; fails when it has not got it
# within 2 s.
focus_window() {
  local win=$1
  for _ in $(seq 1 20); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    xdotool windowactivate "$win" 2>/dev/null || true
    sleep 0.1
  done
  return 1
}

# keys_held: the keys the X server holds down for the input that xdotool makes.
keys_held() {
  command -v xinput >/dev/null || return 0
  xinput query-state "Virtual core XTEST keyboard" 2>/dev/null | grep -o 'key\[[0-9]*\]=down' || true
}

# press_keys WIN KEY...: gives WIN the focus, then presses and releases each key into
# whatever has the focus. The keys are never sent to a named window (xdotool key --window):
# when a key press closes that window, the release fails with BadWindow and the server
# holds the key down, repeating it into the next window. Fails, sending nothing, when WIN
# cannot get the focus; fails the test when a key is left held all the same.
press_keys() {
  local win=$1
  shift
  focus_window "$win" || return 1
  xdotool key "$@"
  local held
  held=$(keys_held)
  [ -z "$held" ] || fail "keys left held after '$*': $held"
}

# type_text WIN TEXT: the same for a text, typed one character at a time.
type_text() {
  focus_window "$1" || return 1
  xdotool type --delay 30 "$2"
  local held
  held=$(keys_held)
  [ -z "$held" ] || fail "keys left held after typing '$2': $held"
}

# end_with_escape WIN PID: the keys work once the start-up sequence has finished and the game
# has started; until then ESC does nothing, so it is pressed each second until the game ends
# (20 s at most). Sets exit_code; fails the test when the game does not end.
end_with_escape() {
  local win=$1 pid=$2
  for _ in $(seq 1 20); do
    press_keys "$win" Escape || true
    wait_exit "$pid" 1 && return 0
  done
  fail "ESC did not end the game"
}
