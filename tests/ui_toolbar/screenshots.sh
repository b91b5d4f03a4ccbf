#!/usr/bin/env bash
# Manual look at the start-up, not part of the suite: on the current X display (Xvfb with a
# window manager) starts the game once and saves three screenshots into OUT (default
# ./toolbar-shots): the opening effect mid-spin, the intro mid-slide, and the finished
# toolbar with a button's tip shown.   usage: MIRON_RODEO=path/to/miron-rodeo screenshots.sh
set -euo pipefail
E2E_LIB=${E2E_LIB:-$(cd "$(dirname "$0")/../e2e" && pwd)/e2e_lib.sh}
out=$(realpath -m "${OUT:-toolbar-shots}")
mkdir -p "$out"
source "$E2E_LIB"

shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

start_game
for _ in $(seq 1 400); do # the square popup of the opening effect
  for id in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    read -r w h < <(window_size "$id" 2>/dev/null)
    if [ "$w" = "$h" ] && [ "$w" -gt 400 ]; then sleep 0.15; shot effect-mid-spin; break 2; fi
  done
  sleep 0.01
done
win=$(wait_window "$game_pid" 20) || fail "no game window"
shot intro-mid-slide
sleep 3
xdotool windowactivate --sync "$win" 2>/dev/null || true
read -r X Y < <(client_origin "$win")
xdotool mousemove --sync $((X + 225 + 17)) $((Y + 4 + 12))   # over the exit button
sleep 0.2
xdotool mousemove --sync $((X + 225 + 18)) $((Y + 4 + 13))
sleep 0.6
shot toolbar-with-tip
press_keys "$win" Escape
wait_exit "$game_pid" 10 || true
