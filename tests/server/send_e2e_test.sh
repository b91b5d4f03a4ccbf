# A score sent from the real game lands in the ranking: a ride places, "寄出" in the records
# hands the ranking URL (set for the run in MG_RANKING_URL) to the opener, headless Chromium
# opens that URL on the running server, the rider's name is typed into the page and sent,
# the answer shows the new row marked, and the row is in the database. SIGTERM then ends the
# server in order.
source "$E2E_LIB"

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
"$MG_RANKING_SERVER" --db "$db" --listen 127.0.0.1:0 >"$e2e_home/server.out" 2>"$e2e_home/server.log" &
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
  "$url?Z"*) ;;
  *) fail "the game opened '$sent', not the ranking URL $url with a score" ;;
esac

# The browser opens what the game handed over, and the rider registers.
shown=$(node "$browser_driver" "$sent" "Tex" "$e2e_home/ranking.png") || fail "the browser could not register: $shown"
marked=$(echo "$shown" | head -n 1)
echo "marked row: $marked"
[[ $marked =~ ^1\ Tex\ +[0-9]+\.[0-9]{3}\ 秒ミロン$ ]] || fail "the answer page marks '$marked'"
[ -n "${MG_SCREENSHOT_DIR:-}" ] && cp "$e2e_home/ranking.png" "$MG_SCREENSHOT_DIR/ranking.png"

# The row is in the database, with the time the game holds.
listed=$("$MG_RANKING_SERVER" --db "$db" list) || fail "list failed"
echo "database: $listed"
[[ $listed =~ ^\ +1\ \ [0-9A-F]{16}\ \ +[0-9]+\ ms\ \ Tex$ ]] || fail "the database holds '$listed'"
grep -q "GET /cgi-bin/ranking/rdiv.cgi?\[" "$e2e_home/server.log" || fail "no GET with the score in the log"
grep -q "POST /cgi-bin/ranking/rdiv.cgi 303" "$e2e_home/server.log" || fail "no registration in the log"

# SIGTERM: the server ends in order.
kill -TERM "$server_pid"
wait_exit "$server_pid" 10 || fail "the server did not end on SIGTERM"
[ "$exit_code" -eq 0 ] || fail "the server ended with $exit_code"
tail -n 1 "$e2e_home/server.log" | grep -qx "stopped" || fail "no orderly end: $(tail -n 3 "$e2e_home/server.log")"

# The game ends as a player ends it: the records closed, then ESC.
press_keys "$records" Escape || true
end_with_escape "$win" "$game_pid"
echo "ok"
