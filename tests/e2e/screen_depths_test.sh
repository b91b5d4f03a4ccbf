# The real program on screens of 8, 16 and 24 bits per pixel shows what it shows at 32 bits,
# by the rules of each depth (depth_compare.cpp). The title is the same picture in every run
# and is compared pixel by pixel; a ride's picture depends on how long the title ran before
# (its background keeps moving), so the ride, paused while READY zooms in, is checked for
# showing only colours the depth's rule allows.
source "$E2E_LIB"
command -v import >/dev/null || { echo "imagemagick missing: skipped"; exit 77; }

# The pointer stays off the window, so that the game draws its own where it always starts.
xdotool mousemove 0 0

# shots DEPTH: runs the game on a screen of that depth; writes title-DEPTH.png and
# ride-DEPTH.png, the 400 x 300 picture below the toolbar.
shots() {
  local depth=$1
  MG_SCREEN_DEPTH=$depth "$MIRON_RODEO" >"$e2e_home/game-$depth.log" 2>&1 &
  game_pid=$!
  started_pids+=("$game_pid")
  local win
  win=$(wait_window "$game_pid" 20) || fail "no game window at $depth bits"
  sleep 3 # the start-up sequence, then the title stands still
  import -window "$win" -crop 400x300+0+36 +repage "$e2e_home/title-$depth.png"
  press_keys "$win" F5 || fail "no focus at $depth bits"
  sleep 0.6
  press_keys "$win" F6 || fail "no focus at $depth bits" # paused: the picture stands still
  sleep 0.3
  import -window "$win" -crop 400x300+0+36 +repage "$e2e_home/ride-$depth.png"
  end_with_escape "$win" "$game_pid"
  [ "$exit_code" = 0 ] || fail "exit code $exit_code at $depth bits"
}

# kept_fail MESSAGE: fails, keeping the screenshots in a folder the message names.
kept_fail() {
  local kept
  kept=$(mktemp -d /tmp/screen-depths.XXXXXX)
  cp "$e2e_home"/*.png "$kept"/
  fail "$1 (screenshots in $kept)"
}

shots 32
"$DEPTH_COMPARE" colours 24 "$e2e_home/ride-32.png" "$BG_SHEET" >/dev/null ||
  kept_fail "the 32-bit ride shows colours of no sheet"
for depth in 24 16 8; do
  shots "$depth"
  "$DEPTH_COMPARE" pixels "$depth" "$e2e_home/title-32.png" "$e2e_home/title-$depth.png" "$BG_SHEET" ||
    kept_fail "the title at $depth bits breaks the rule"
  "$DEPTH_COMPARE" colours "$depth" "$e2e_home/ride-$depth.png" "$BG_SHEET" ||
    kept_fail "the ride at $depth bits breaks the rule"
done
echo "ok"
