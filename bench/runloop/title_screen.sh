#!/usr/bin/env bash
# Runs the real program for ten seconds on the title screen and prints, as its last lines,
# the process's CPU use in percent of one core and the 50th/99th percentile of how late ticks
# started against their due time. Needs an X display (starts Xvfb when there is none).
set -euo pipefail
exe=${1:?usage: title_screen.sh path/to/miron-rodeo}
seconds=${SECONDS_TO_MEASURE:-10}

work=$(mktemp -d)
trap 'kill "${pid:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"; chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy MG_TICK_LOG=$work/ticks.txt

if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:97
  sleep 1
fi

"$exe" >"$work/game.log" 2>&1 & pid=$!
sleep 3 # start-up: opening effect and intro

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)

# End in order with the Exit key, so that the program writes its tick log.
win=$(xdotool search --all --pid "$pid" --name "ミロンのロデオ" | head -n 1)
xdotool key --window "$win" Escape
wait "$pid" || true
pid=""

cpu=$(echo "$t0 $t1 $s0 $s1 $hz" | awk '{printf "%.2f", ($2 - $1) / $5 / ($4 - $3) * 100}')
# The first second of ticks is left out: the set-up tick loads every sheet and the ticks
# after it catch up; the measurement is of the title screen running.
awk 'NR == 1 {first = $1} $1 - first >= 1000 {print $2}' "$work/ticks.txt" | sort -n > "$work/sorted.txt"
n=$(wc -l < "$work/sorted.txt")
pct() { awk -v p="$1" -v n="$n" 'NR == int((n - 1) * p / 100) + 1 {printf "%.3f", $1 / 1000}' "$work/sorted.txt"; }
echo "ticks recorded: $n"
echo "cpu: $cpu % of one core"
echo "tick lateness p50: $(pct 50) ms"
echo "tick lateness p99: $(pct 99) ms"
