# M silences every sound and brings it back, and the choice survives a restart: what the mixer
# writes is read back through SDL's disk driver. The ride is paused just after GO, so that the
# music loops on for as long as the test listens.
source "$E2E_LIB"

# silent FILE FROM TO: succeeds when the samples from byte FROM to TO are all zero (silence of
# signed 16-bit samples).
silent() { cmp -s -n $(($3 - $2)) -i "$2:0" "$1" /dev/zero; }
size() { stat -c %s "$1"; }

# listen FILE SECONDS: prints "FROM TO", the bytes the device wrote meanwhile.
listen() {
  local from
  from=$(size "$1")
  sleep "$2"
  echo "$from $(size "$1")"
}

# ride_to_the_music WIN: starts a ride and pauses it once GO has started the music.
ride_to_the_music() {
  press_keys "$1" F5 || fail "no focus for F5"
  sleep 2.3
  press_keys "$1" F6 || fail "no focus for F6"
  sleep 0.5
}

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE=$e2e_home/first.raw
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window appeared"
wait_assets 20 || fail "the game did not start"
sleep 1
ride_to_the_music "$win"
read -r a b < <(listen "$SDL_DISKAUDIOFILE" 1.5)
[ "$b" -gt "$a" ] || fail "the sound device wrote nothing"
silent "$SDL_DISKAUDIOFILE" "$a" "$b" && fail "the music is not heard before M"

press_keys "$win" m || fail "no focus for M"
sleep 0.5
read -r a b < <(listen "$SDL_DISKAUDIOFILE" 2)
[ "$b" -gt "$a" ] || fail "the sound device stopped writing"
silent "$SDL_DISKAUDIOFILE" "$a" "$b" || fail "sound is heard after M (bytes $a to $b)"

press_keys "$win" m || fail "no focus for the second M"
sleep 0.5
read -r a b < <(listen "$SDL_DISKAUDIOFILE" 1.5)
silent "$SDL_DISKAUDIOFILE" "$a" "$b" && fail "no sound after the second M"

# Off again, and the game ends: the next start is silent from its first sample.
press_keys "$win" m || fail "no focus for the third M"
end_with_escape "$win" "$game_pid"
grep -q '^sound=off' "$XDG_CONFIG_HOME"/TAPPERHOUSE/*-settings.conf || fail "the choice was not kept"

export SDL_DISKAUDIOFILE=$e2e_home/second.raw
start_game
win=$(wait_window "$game_pid" 20) || fail "no game window on the second start"
wait_assets 20 || fail "the game did not start again"
sleep 1
ride_to_the_music "$win"
sleep 1
silent "$SDL_DISKAUDIOFILE" 0 "$(size "$SDL_DISKAUDIOFILE")" || fail "the second start is not silent"
press_keys "$win" m || fail "no focus for M on the second start"
sleep 0.5
read -r a b < <(listen "$SDL_DISKAUDIOFILE" 1.5)
silent "$SDL_DISKAUDIOFILE" "$a" "$b" && fail "M did not bring the sound back after the restart"
end_with_escape "$win" "$game_pid"
echo "ok"
