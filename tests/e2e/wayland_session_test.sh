# Under a Wayland session that also offers XWayland's DISPLAY, the game opens its window on
# X11 (the opening effect and the pointer rules need it) without trying Wayland at all: in
# such a session (not GNOME's) the toolkit by itself would try Wayland first.
source "$E2E_LIB"

export WAYLAND_DISPLAY=miron-rodeo-test-none XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
unset QT_QPA_PLATFORM
start_game
win=$(wait_window "$game_pid" 20) || fail "no window on the X display: $(cat "$e2e_home"/game-*.log)"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
if grep -qi wayland "$e2e_home"/game-*.log; then
  fail "the toolkit tried Wayland: $(grep -i wayland "$e2e_home"/game-*.log)"
fi
echo "ok"
