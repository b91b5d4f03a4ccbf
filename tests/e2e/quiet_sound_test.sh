# With no sound device the game runs silent and says nothing on standard error; with
# MG_DEBUG=1 it says so in one line. Each row forces the sound library onto a device that is
# not there.
source "$E2E_LIB"

# start_silent NAME DEBUG ENV...: starts the game with the environment given, waits until it
# has started (window, assets, sounds loaded), ends it with SIGTERM and prints its log's path.
start_silent() {
  local name=$1 debug=$2 log=$e2e_home/$1-$2.log
  shift 2
  env MG_DEBUG="$debug" "$@" "$MIRON_RODEO" >"$log" 2>&1 &
  game_pid=$!
  started_pids+=("$game_pid")
  wait_window "$game_pid" 20 >/dev/null || fail "$name: no game window: $(cat "$log")"
  wait_assets 20 || fail "$name: the game did not start: $(cat "$log")"
  sleep 1 # the first tick loads the sounds
  kill -TERM "$game_pid"
  wait_exit "$game_pid" 20 || fail "$name: the game did not end"
  [ "$exit_code" = 0 ] || fail "$name: exit code $exit_code"
  echo "$log"
}

rows=("alsa-missing-card SDL_AUDIODRIVER=alsa AUDIODEV=hw:99"
      "no-such-driver SDL_AUDIODRIVER=nosuchdriver")
for row in "${rows[@]}"; do
  read -r -a fields <<<"$row"
  name=${fields[0]}
  log=$(start_silent "$name" 0 "${fields[@]:1}")
  [ ! -s "$log" ] || fail "$name: standard error is not empty:
$(cat "$log")"
  log=$(start_silent "$name" 1 "${fields[@]:1}")
  lines=$(grep -vc '^rodeo: ' "$log" || true)
  [ "$lines" = 0 ] || fail "$name with MG_DEBUG=1: lines that are not the game's own: $(grep -v '^rodeo: ' "$log")"
  said=$(grep -c 'no sound device' "$log" || true)
  [ "$said" = 1 ] || fail "$name with MG_DEBUG=1: $said lines about the sound device: $(cat "$log")"
  echo "$name: quiet"
done
echo "ok"
