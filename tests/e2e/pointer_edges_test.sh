# Exactly one pointer at the picture's right and bottom edges. Over the picture's last column
# and row (399 and 299) the game draws its own pointer and the system's is hidden; one pixel
# beyond (400 and 300) lies outside every window of the program, where the system's pointer
# shows and the game's is gone.
source "$E2E_LIB"
command -v import >/dev/null || { echo "imagemagick missing: skipped"; exit 77; }

xdotool mousemove 0 0
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
wait_assets 20 || fail "the game did not start"
sleep 1 # the title stands still over the picture
read -r ox oy < <(client_origin "$win")
py=$((oy + 36)) # the picture below the toolbar

# check X Y SYSTEM GAME GX GY: with the pointer at picture pixel (X, Y) the system pointer is
# SYSTEM (shown or hidden) and the game's icon is GAME (drawn or absent) at (GX, GY).
check() {
  local x=$1 y=$2 want_system=$3 want_game=$4 gx=$5 gy=$6
  xdotool mousemove $((ox + x)) $((py + y))
  sleep 0.4
  import -window "$win" "$e2e_home/shot.png"
  local system game
  system=$("$POINTER_PROBE" system) || fail "pointer_probe system failed"
  game=$("$POINTER_PROBE" game "$e2e_home/shot.png" "$PARTS_SHEET" "$gx" "$gy") ||
    fail "pointer_probe game failed"
  [ "$system" = "$want_system" ] || fail "at ($x, $y) the system pointer is $system, expected $want_system"
  [ "${game%% *}" = "$want_game" ] || fail "at ($x, $y) the game's pointer is $game, expected $want_game"
}

check 200 150 hidden drawn 200 150
check 399 150 hidden drawn 399 150
check 400 150 shown absent 399 150
check 200 150 hidden drawn 200 150
check 200 299 hidden drawn 200 299
check 200 300 shown absent 200 299

end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "ok"
