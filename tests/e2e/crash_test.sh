# A game killed outright (kill -9) loses nothing a player did: a placed, named ride is on disk
# while the records dialog that follows it is still open, and the next start reads it. What
# the killed copy left (its extracted assets, an interrupted save's temporary files) is gone
# once the next copy has started.
source "$E2E_LIB"

profile_value() {
  local conf
  conf=$(find "$XDG_CONFIG_HOME" -name '*.conf' -path '*TAPPERHOUSE*' | head -n 1)
  [ -n "$conf" ] && grep -E '^MX100=' "$conf" | head -n 1
}

start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
wait_assets 20 || fail "the game did not start" # then the keys work

# A ride without any press: the rider falls, and an empty table places it first.
for _ in 1 2 3; do press_keys "$win" F5 || true; sleep 0.5; done
card=$(wait_title "$game_pid" "記錄單" 90) || fail "the placing ride asked for no name"
type_text "$card" "Kid" || fail "the name card took no focus"
press_keys "$card" Tab Tab space || fail "the name card took no focus" # "取消": name stored, records follow
wait_title "$game_pid" "記錄" 10 >/dev/null || fail "取消 did not lead to the records"
killed=$(asset_files)
[ "$(echo "$killed" | wc -l)" = 9 ] || fail "the running game had not its nine assets: $killed"
kill -9 "$game_pid"
wait_exit "$game_pid" 5 || fail "kill -9 did not end the game"
[ "$(asset_files)" = "$killed" ] || fail "expected the killed game's assets to remain until the next start"

saved=$(profile_value) || true
echo "$saved" | grep -Eq '^MX100=[0-9A-F]{732}$' || fail "the named ride was not on disk: '$saved'"

# A copy killed in the middle of a save leaves its temporary file beside the record.
conf=$(find "$XDG_CONFIG_HOME" -name '*.conf' -path '*TAPPERHOUSE*' | head -n 1)
echo partial >"$conf.Ab12Cd"
echo partial >"$XDG_CONFIG_HOME/wconf.ini.Zz9Yy8"

# The next start reads that record: ended at once, it writes back the same record (same
# table, totals and place), where a record it could not read would have become defaults.
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window after the restart"
wait_assets 20 || fail "the restarted game has not its own nine assets: $(asset_files)"
for f in $killed; do
  [ -e "$f" ] && fail "the killed game's $f is still there after the next start"
done
[ "$(asset_files | wc -l)" = 9 ] || fail "the restarted game has not its own nine assets: $(asset_files)"
[ -e "$conf.Ab12Cd" ] || [ -e "$XDG_CONFIG_HOME/wconf.ini.Zz9Yy8" ] &&
  fail "the interrupted save's temporary files are still there after the next start"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "the restarted game ended with $exit_code"
[ "$(profile_value)" = "$saved" ] || fail "the restart did not keep the ride: $(profile_value)"
echo "ok"
