# A score sent from the real game lands in the ranking, verified: a ride places, "寄出" in
# the records sends its replay to the running server (strict: --require-replay) and hands
# the ranking URL (set for the run in MG_RANKING_URL) with the server's receipt to the
# opener, headless Chromium opens that URL, the rider's name is typed into the page and
# sent, the answer shows the new row marked and verified, and the row is in the database;
# the ride's replay downloaded from the ranking and watched with --replay URL shows the same
# fall at the same pass and time. SIGTERM then ends the server in order.
source "$E2E_LIB"
export MG_DEBUG=1 # the game's debug lines name each ride: time, side, passes

browser_driver=$(dirname "$0")/browser/register_in_browser.mjs
need() {
  command -v "$1" >/dev/null && return 0
  [ -n "${CI:-}" ] && fail "$1 missing"
  echo "$1 missing: skipped"
  exit 77
}
need node
need chromium

# The server, on a free loopback port, with its own database.
db=$e2e_home/ranking.sqlite3
"$MG_RANKING_SERVER" --db "$db" --listen 127.0.0.1:0 --require-replay >"$e2e_home/server.out" 2>"$e2e_home/server.log" &
server_pid=$!
started_pids+=("$server_pid")
url=""
for _ in $(seq 1 50); do
  url=$(sed -n 's/^listening on //p' "$e2e_home/server.out")
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || fail "the server did not start: $(cat "$e2e_home/server.log")"

# The opener the game hands URLs to: this one only writes them down.
mkdir -p "$e2e_home/bin"
cat >"$e2e_home/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" >>"$e2e_home/opened.txt"
OPENER
chmod +x "$e2e_home/bin/xdg-open"
export PATH=$e2e_home/bin:$PATH
export MG_RANKING_URL=$url

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
sleep 3 # the start-up sequence, then the keys work

# A ride without any press places first in the empty table.
for _ in 1 2 3; do press_keys "$win" F5 || true; sleep 0.5; done
card=$(wait_title "$game_pid" "記錄單" 90) || fail "the placing ride asked for no name"
press_keys "$card" Tab Tab space || fail "the name card took no focus" # "取消": the records follow
records=$(wait_title "$game_pid" "記錄" 10) || fail "no records after the name"
sleep 1 # the slide-in

# "寄出" stands at (104, 170, 50, 15) of the 211 x 217 dialog units of the records dialog.
read -r ox oy < <(client_origin "$records")
read -r w h < <(window_size "$records")
bx=$((ox + w * 129 / 211))
by=$((oy + h * 177 / 217))
for _ in 1 2 3; do
  xdotool mousemove "$bx" "$by" click 1
  for _ in $(seq 1 20); do [ -s "$e2e_home/opened.txt" ] && break 2; sleep 0.1; done
done
[ -s "$e2e_home/opened.txt" ] || fail "寄出 opened nothing"
sent=$(head -n 1 "$e2e_home/opened.txt")
case $sent in
  "$url?Z"*"&receipt="*) ;;
  *) fail "the game opened '$sent', not the ranking URL $url with a score and a receipt" ;;
esac
[[ ${sent##*&receipt=} =~ ^[0-9A-F]{16}$ ]] || fail "the receipt in '$sent' is not one"
grep -q "POST /cgi-bin/ranking/replay?\[[0-9]*\] 200 " "$e2e_home/server.log" ||
  fail "no replay taken in the log: $(grep replay "$e2e_home/server.log")"

# The browser opens what the game handed over, and the rider registers.
shown=$(node "$browser_driver" "$sent" "Tex" "$e2e_home/ranking.png") || fail "the browser could not register: $shown"
marked=$(echo "$shown" | head -n 1)
echo "marked row: $marked"
[[ $marked =~ ^1\ Tex✓\ +[0-9]+\.[0-9]{3}\ 秒ミロン$ ]] || fail "the answer page marks '$marked' (verified: Tex✓)"
[ -n "${MG_SCREENSHOT_DIR:-}" ] && cp "$e2e_home/ranking.png" "$MG_SCREENSHOT_DIR/ranking.png"

# The row is in the database, with the time the game holds.
listed=$("$MG_RANKING_SERVER" --db "$db" list) || fail "list failed"
echo "database: $listed"
[[ $listed =~ ^\ +1\ \ [0-9A-F]{16}\ \ +[0-9]+\ ms\ \ Tex$ ]] || fail "the database holds '$listed'"
grep -q "GET /cgi-bin/ranking/rdiv.cgi?\[" "$e2e_home/server.log" || fail "no GET with the score in the log"
grep -q "POST /cgi-bin/ranking/rdiv.cgi 303" "$e2e_home/server.log" || fail "no registration in the log"

# The JSON says verified; the ride's replay downloaded and watched is the ride.
origin=${url%%/cgi-bin/*}
json=$(curl -sS "$origin/api/ranking") || fail "no JSON"
[[ $json =~ \"player\":\"([0-9a-f]{16})\".*\"verified\":true ]] || fail "the JSON does not say verified: $json"
player=${BASH_REMATCH[1]}
ride=$(grep -a "^rodeo: ride:" "$e2e_home/game-$$.log" | tail -n 1) || fail "the game named no ride"
ride=${ride#rodeo: }

# The game ends as a player ends it: the records closed, then ESC.
press_keys "$records" Escape || true
end_with_escape "$win" "$game_pid"

# Watched from the ranking: the same fall, pass and time as the ride.
log=$e2e_home/watch.log
"$MIRON_RODEO" --replay "$origin/api/replay?player=$player" >"$log" 2>&1 &
game_pid=$!
started_pids+=("$game_pid")
win=$(wait_window "$game_pid" 20) || fail "no game window for --replay URL"
watched=""
for _ in $(seq 1 900); do
  watched=$(grep -a "^rodeo: watched ride:" "$log" | tail -n 1 || true)
  [ -n "$watched" ] && break
  sleep 0.1
done
[ -n "$watched" ] || fail "the downloaded ride was not watched: $(cat "$log")"
watched=${watched#rodeo: watched }
[ "$watched" = "$ride" ] || fail "watched '$watched' from the ranking, the ride was '$ride'"
grep -q "GET /api/replay?\[[0-9]*\] 200 " "$e2e_home/server.log" || fail "no replay download in the server's log"
end_with_escape "$win" "$game_pid"

# SIGTERM: the server ends in order.
kill -TERM "$server_pid"
wait_exit "$server_pid" 10 || fail "the server did not end on SIGTERM"
[ "$exit_code" -eq 0 ] || fail "the server ended with $exit_code"
tail -n 1 "$e2e_home/server.log" | grep -qx "stopped" || fail "no orderly end: $(tail -n 3 "$e2e_home/server.log")"
echo "ok"
