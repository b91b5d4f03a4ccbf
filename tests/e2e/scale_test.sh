# The picture on a 3840 x 2160 screen, on an Xvfb of this test's own: a first start opens at the
# scale the rule picks (3x: the largest whose window takes at most half the height), 3x and 2x
# show every picture pixel as an exact block, the pointer at the picture's edges lands as at 1x,
# F11 fills the screen at the largest whole scale (7x), centred on black, and F11 goes back;
# under QT_SCALE_FACTOR=1.5 the blocks are whole device pixels too. A paused ride shows the
# PAUSE mark over a frozen picture, and after it resumes the pause is left out of its time.
source "$E2E_LIB"
command -v import >/dev/null || { echo "imagemagick missing: skipped"; exit 77; }
command -v Xvfb >/dev/null || { echo "Xvfb missing: skipped"; exit 77; }

# A 4K screen with a window manager, for this test alone.
exec 5> >(cat >"$e2e_home/display")
Xvfb -displayfd 5 -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -s "$e2e_home/display" ] && break; sleep 0.1; done
[ -s "$e2e_home/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$e2e_home/display")"
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm $xvfb 2>/dev/null || true; e2e_cleanup' EXIT
sleep 1

shot() { import -window root "$e2e_home/$1.png"; }
crisp() { # crisp NAME X Y SCALE
  "$PICTURE_CHECK" blocks "$e2e_home/$1.png" "$2" "$3" "$4" || fail "$1: not crisp at ${4}x"
}

xdotool mousemove 0 0
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
wait_assets 20 || fail "the game did not start"
sleep 1.5 # the start-up sequence is over, the title stands
read -r w h < <(window_size "$win")
[ "$w $h" = "1200 936" ] || fail "the first start opened at ${w}x$h, not 3x (1200x936)"
read -r ox oy < <(client_origin "$win")
py=$((oy + 36))
shot title3
crisp title3 "$ox" "$py" 3

# The pointer at the edges, as at 1x: over column 399 and row 299 the game's own pointer, one
# device pixel beyond them the system's.
edge() { # edge DEVICE_X DEVICE_Y SYSTEM GAME GX GY
  xdotool mousemove "$1" "$2"
  sleep 0.4
  shot edge
  "$PICTURE_CHECK" shrink "$e2e_home/edge.png" "$ox" "$py" 3 "$e2e_home/edge1x.png" || fail "shrink failed"
  local system game
  system=$("$POINTER_PROBE" system) || fail "pointer_probe system failed"
  game=$("$POINTER_PROBE" game "$e2e_home/edge1x.png" "$PARTS_SHEET" "$5" "$6") || fail "pointer_probe game failed"
  [ "$system" = "$3" ] || fail "at device ($1, $2) the system pointer is $system, expected $3"
  [ "${game%% *}" = "$4" ] || fail "at device ($1, $2) the game's pointer is $game, expected $4"
}
edge $((ox + 600)) $((py + 450)) hidden drawn 200 150
edge $((ox + 1199)) $((py + 450)) hidden drawn 399 150
edge $((ox + 1200)) $((py + 450)) shown absent 399 150
edge $((ox + 600)) $((py + 899)) hidden drawn 200 299
edge $((ox + 600)) $((py + 900)) shown absent 200 299
edge $((ox + 600)) $((py + 450)) hidden drawn 200 150
xdotool mousemove 0 0

# 2x with Ctrl+minus.
press_keys "$win" ctrl+minus || fail "no focus for Ctrl+minus"
sleep 1
read -r w h < <(window_size "$win")
[ "$w $h" = "800 636" ] || fail "Ctrl+minus gave ${w}x$h, not 2x (800x636)"
read -r ox oy < <(client_origin "$win")
shot title2
crisp title2 "$ox" $((oy + 36)) 2

# Full screen and back.
press_keys "$win" F11 || fail "no focus for F11"
sleep 1.5
read -r w h < <(window_size "$win")
[ "$w $h" = "3840 2160" ] || fail "F11 gave ${w}x$h, not the whole screen"
shot full
crisp full 520 30 7
for p in 0,0 519,30 3320,2159 1920,29; do
  [ "$(convert "$e2e_home/full.png" -format "%[hex:p{$p}]" info:)" = 000000 ] || fail "($p) beside the picture is not black"
done
press_keys "$win" F11 || fail "no focus for F11 back"
sleep 1.5
read -r w h < <(window_size "$win")
[ "$w $h" = "800 636" ] || fail "F11 back gave ${w}x$h, not the 2x window"

# A paused ride: the mark over a picture that stands still, and the time goes on after it
# from where it stood, the pause left out.
read -r ox oy < <(client_origin "$win")
py=$((oy + 36))
press_keys "$win" F5 || fail "no focus for F5"
sleep 2.6 # READY, then GO and the clock
press_keys "$win" F6 || fail "no focus for F6"
sleep 0.5
shot paused-a
sleep 3
shot paused-b
mark=$("$PICTURE_CHECK" pause "$e2e_home/paused-a.png" "$ox" "$py" 2)
[ "${mark%% *}" = mark ] || fail "no PAUSE mark while paused: $mark"
t1=$("$PICTURE_CHECK" time "$e2e_home/paused-a.png" "$ox" "$py" 2 "$PARTS_SHEET")
t2=$("$PICTURE_CHECK" time "$e2e_home/paused-b.png" "$ox" "$py" 2 "$PARTS_SHEET")
[ "$t1" = "$t2" ] || fail "the time moved while paused: $t1, then $t2"
convert "$e2e_home/paused-a.png" -crop 800x600+$ox+$py +repage "$e2e_home/pa.png"
convert "$e2e_home/paused-b.png" -crop 800x600+$ox+$py +repage "$e2e_home/pb.png"
differ=$(compare -metric AE "$e2e_home/pa.png" "$e2e_home/pb.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the paused picture changed in $differ pixels"
press_keys "$win" F6 || fail "no focus to resume"
sleep 0.8
press_keys "$win" F6 || fail "no focus to pause again"
sleep 0.3
shot paused-c
t3=$("$PICTURE_CHECK" time "$e2e_home/paused-c.png" "$ox" "$py" 2 "$PARTS_SHEET")
after=$(awk -v a="$t1" -v b="$t3" 'BEGIN { printf "%d", (b - a) * 1000 }')
[ "$after" -gt 300 ] && [ "$after" -lt 2000 ] ||
  fail "after a 3.5 s pause and 0.8 s of riding the time went from $t1 to $t3"
press_keys "$win" F6 || true
mark=$("$PICTURE_CHECK" pause "$e2e_home/paused-c.png" "$ox" "$py" 2)
[ "${mark%% *}" = mark ] || fail "no PAUSE mark on the second pause: $mark"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"

# At a desktop factor of 1.5 the blocks are whole device pixels; a fresh start picks 3x.
rm -rf "$XDG_CONFIG_HOME"/TAPPERHOUSE # a first start again, where the window is placed anew
QT_SCALE_FACTOR=1.5 start_game
win=$(wait_window "$game_pid" 20) || fail "no game window at a factor of 1.5"
wait_assets 20 || fail "the game did not start at a factor of 1.5"
sleep 1.5
read -r w h < <(window_size "$win")
[ "$w" = 1200 ] || fail "at a factor of 1.5 the window is $w device pixels wide, not 3x (1200)"
read -r ox oy < <(client_origin "$win")
shot factor
crisp factor "$ox" $((oy + 54)) 3 # the toolbar's 36 pixels are 54 device pixels
end_with_escape "$win" "$game_pid"
echo "ok"
