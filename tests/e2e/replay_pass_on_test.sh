# --replay given while the game already runs: the second copy passes the replay on and ends,
# and the running copy watches it. At the title it is watched at once (a relative path named
# from another folder); during a ride the ride goes on to its end and its name entry, with the
# waiting replay's mark in the corner where its REPLAY will be, and the replay is watched after
# them; a file that cannot be watched is refused by the running copy
# with its message; requests that are none (damaged, too long, of another version) are
# refused with a reason, and the running copy goes on answering.
source "$E2E_LIB"
command -v import >/dev/null || { echo "imagemagick missing: skipped"; exit 77; }
command -v python3 >/dev/null || { echo "python3 missing: skipped"; exit 77; }
export MG_DEBUG=1 # the game's debug lines name each ride and each watch

log=$e2e_home/game-$$.log
rides=$e2e_home/rides
mkdir -p "$rides"
"$BOT_REPLAY" "$rides/short.replay" 3000 left
"$BOT_REPLAY" "$rides/longer.replay" 5000 right
short=$("$REPLAY_INFO" "$rides/short.replay" | head -n 1)
longer=$("$REPLAY_INFO" "$rides/longer.replay" | head -n 1)

# count_lines PATTERN: how many of the game's debug lines match.
count_lines() { grep -ac "^rodeo: $1" "$log" || true; }
# wait_count PATTERN N SECONDS: until N lines match.
wait_count() {
  for _ in $(seq 1 $(($3 * 10))); do
    [ "$(count_lines "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# second_copy ARGS...: runs a later copy from the rides folder; sets second_out, second_exit.
second_copy() {
  second_exit=0
  second_out=$(cd "$rides" && timeout 20 "$MIRON_RODEO" "$@" 2>&1) || second_exit=$?
}

# wait_title_screen: until the watch under way has landed and the title is back (the REPLAY
# mark gone), 20 s at most.
wait_title_screen() {
  for _ in $(seq 1 40); do
    [ "$(mark_white "$win")" -lt 5 ] && return 0
    sleep 0.5
  done
  return 1
}

start_game
first=$game_pid
win=$(wait_window "$first" 20) || fail "no game window appeared"
wait_assets 30 || fail "the game did not start"
sleep 1

# At the title: watched at once, the later copy ends without a window and says nothing.
second_copy --replay short.replay
[ "$second_exit" = 0 ] || fail "the second copy ended with $second_exit: $second_out"
[ -z "$second_out" ] || fail "the second copy said '$second_out' for a replay watched at once"
wait_count "replay passed on: $rides/short.replay\$" 1 5 || fail "the running copy got no replay"
sleep 2
white=$(mark_white "$win")
[ "$white" -gt 30 ] || fail "no REPLAY mark on the passed-on watch ($white white pixels)"
wait_count "watched ride: ${short#ride: }" 1 30 || fail "the passed-on replay was not watched: $(tail -n 3 "$log")"
wait_title_screen || fail "the watch did not end on the title"

# During a ride: the ride is played out and named, then the replay is watched.
for _ in 1 2 3; do press_keys "$win" F5 || true; sleep 0.3; done
sleep 1
second_copy --replay "$rides/longer.replay"
[ "$second_exit" = 0 ] || fail "the second copy ended with $second_exit: $second_out"
grep -q "busy" <<<"$second_out" || fail "the second copy did not say that the replay waits: '$second_out'"
white=$(mark_white "$win")
[ "$white" -gt 30 ] || fail "no mark for the waiting replay during the ride ($white white pixels)"
card=$(wait_title "$first" "記錄單" 60) || fail "the ride under way did not end with its name entry"
[ "$(count_lines 'ride:')" = 1 ] || fail "the ride was not the player's own: $(grep -a 'ride:' "$log")"
[ "$(count_lines 'watched ride:')" = 1 ] || fail "the waiting replay was watched during the ride"
sleep 1
[ "$(count_lines 'watched ride:')" = 1 ] || fail "the waiting replay was watched during the name entry"
for _ in 1 2 3 4 5; do
  press_keys "$card" Return || true
  xwininfo -id "$card" 2>/dev/null | grep -q IsViewable || break
  sleep 0.5
done
wait_count "watched ride: ${longer#ride: }" 1 30 || fail "the waiting replay was not watched after the ride: $(tail -n 3 "$log")"
wait_title_screen || fail "the waiting replay's watch did not end on the title"
[ -f "$HOME/.local/share/TAPPERHOUSE/ミロンのロデオ/replays/top-01.replay" ] ||
  fail "the player's ride was not kept"

# A file that cannot be watched: the running copy says so, as for its own command line.
second_copy --replay missing.replay
[ "$second_exit" = 0 ] || fail "the second copy ended with $second_exit: $second_out"
box=""
for _ in $(seq 1 50); do
  grep -aq "cannot watch" "$log" &&
    box=$(xdotool search --all --onlyvisible --pid "$first" --name "^ミロンのロデオ\$" | grep -vx "$win" | head -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message for a passed-on file that is missing"
grep -aq "cannot watch $rides/missing.replay" "$log" || fail "the refusal does not name the file"
press_keys "$box" Return || true

# Requests that are none, straight to the running copy's socket: each refused with a reason.
answers=$(python3 - "$XDG_RUNTIME_DIR/MX100.sock" <<'EOF'
import socket, struct, sys
def ask(data):
    s = socket.socket(socket.AF_UNIX)
    s.connect(sys.argv[1])
    s.settimeout(5)
    s.sendall(data)
    out = b""
    while not out.endswith(b"\n"):
        part = s.recv(600)
        if not part:
            break
        out += part
    s.close()
    return out.decode(errors="replace").strip()
def request(name, version=1):
    return b"MGIR" + bytes([version, 1]) + struct.pack("<H", len(name)) + name
print(ask(b"\x00\xffdamaged\n"))
print(ask(request(b"/x.replay", version=7)))
print(ask(b"MGIR\x01\x01\xff\xff" + b"a" * 70000))
print(ask(request(b"relative.replay")))
EOF
) || fail "the socket could not be asked: $answers"
expected="refused not a request of this game
refused request version 7 is not known
refused an argument of 65535 bytes, more than 4096
refused --replay relative.replay: not an absolute path"
[ "$answers" = "$expected" ] || fail "the answers to bad requests were: $answers"
kill -0 "$first" 2>/dev/null || fail "the running copy ended on a bad request"

# And it still takes a good one.
sleep 1
second_copy --replay short.replay
[ "$second_exit" = 0 ] && [ -z "$second_out" ] || fail "after the bad requests: $second_exit '$second_out'"
wait_count "watched ride: ${short#ride: }" 2 30 || fail "no watch after the bad requests"
end_with_escape "$win" "$first"
echo "ok"
