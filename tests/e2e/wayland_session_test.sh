# Under a Wayland session that also offers XWayland's DISPLAY, the game opens its window on
# X11 (the opening effect and the pointer rules need it), even though the Wayland display
# named here does not answer.
source "$E2E_LIB"

export WAYLAND_DISPLAY=miron-rodeo-test-none XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
start_game
win=$(wait_window "$game_pid" 20) || fail "no window on the X display: $(cat "$e2e_home"/game-*.log)"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"
echo "ok"
