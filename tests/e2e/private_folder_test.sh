# The game's private folder in the places a player or another user could have put something:
# nothing outside what the game makes is changed (a listing before and after, byte for byte),
# the game says why it did not use the folder, and it runs with a folder of its own.
source "$E2E_LIB"

uid=$(id -u)

# tree DIR: everything under DIR, one line each: path, kind, mode, owner, size, and a file's
# checksum or a link's target.
tree() {
  find "$1" -printf '%p %y %m %u %s %l\n' | sort
  find "$1" -type f -exec md5sum {} + | sort
}

# fill DIR: folders with files, and names the game itself would use for its own.
fill() {
  mkdir -p "$1/holiday/beach" "$1/copy-QWERTY"
  echo sea >"$1/holiday/beach/sea.png"
  echo leftover-look-alike >"$1/copy-QWERTY/mgrZXCVBN"
  echo face >"$1/portrait.jpg"
}

# run_case NAME CAUSE: starts the game with the private folder $base prepared by the caller,
# checks that it runs (its nine assets extracted, its window shown), that its standard error
# names CAUSE (none when empty), and that $outside is as it was after the game has ended.
run_case() {
  local name=$1 cause=$2 before after log=$e2e_home/$1.log
  before=$(tree "$outside")
  "$MIRON_RODEO" >"$log" 2>&1 &
  game_pid=$!
  started_pids+=("$game_pid")
  wait_window "$game_pid" 20 >/dev/null || fail "$name: no game window: $(cat "$log")"
  local files=0
  for _ in $(seq 1 200); do
    files=$(find "$root" -path "$outside" -prune -o -type f -name 'mgr??????' -print | wc -l)
    [ "$files" -ge 9 ] && break
    sleep 0.1
  done
  [ "$files" -ge 9 ] || fail "$name: the game extracted $files assets: $(cat "$log")"
  kill -TERM "$game_pid"
  wait_exit "$game_pid" 20 || fail "$name: the game did not end on SIGTERM"
  [ "$exit_code" = 0 ] || fail "$name: exit code $exit_code"
  if [ -n "$cause" ]; then
    grep -qF "$base: $cause" "$log" || fail "$name: the message does not name '$cause': $(cat "$log")"
  else
    ! grep -q '^miron-rodeo: ' "$log" || fail "$name: unexpected messages: $(cat "$log")"
  fi
  after=$(tree "$outside")
  [ "$before" = "$after" ] || fail "$name: changed outside the game's folders:
$(diff <(echo "$before") <(echo "$after"))"
  [ -z "$(find "$root" -name 'mgr-*' ! -path "$base")" ] || fail "$name: a fresh folder was left"
  echo "$name: ok"
}

# fresh_root: a new, empty runtime folder for the next case.
fresh_root() {
  root=$e2e_home/root-$1
  mkdir -p "$root"
  chmod 700 "$root"
  export XDG_RUNTIME_DIR=$root
  base=$root/mgr-$uid
}

fresh_root link
fill "$e2e_home/Pictures"
ln -s "$e2e_home/Pictures" "$base"
outside=$e2e_home/Pictures
run_case "a link to the player's pictures" "a symbolic link"

fresh_root file
echo "a player's notes" >"$base"
outside=$base
run_case "a file" "not a folder"

fresh_root open
mkdir "$base"
fill "$base"
chmod 777 "$base"
mkdir "$e2e_home/outside"
fill "$e2e_home/outside"
ln -s "$e2e_home/outside" "$base/copy-LINKED"
outside=$e2e_home/outside
run_case "a folder of ours open to others" ""
[ "$(stat -c %a "$base")" = 700 ] || fail "the open folder was not shut: $(stat -c %a "$base")"
[ -f "$base/holiday/beach/sea.png" ] && [ -L "$base/copy-LINKED" ] ||
  fail "what the game did not make was removed from the open folder"

# Without a runtime folder the private folder lies in the shared, sticky temporary folder.
unset XDG_RUNTIME_DIR
root=$e2e_home/shared-tmp
mkdir -p "$root"
chmod 1777 "$root"
export TMPDIR=$root
base=$root/mgr-$uid
mkdir "$root/someone-elses"
fill "$root/someone-elses"
outside=$root/someone-elses
run_case "a shared temporary folder" ""
if [ "$uid" = 0 ]; then
  mkdir "$base"
  fill "$base"
  chown -R nobody "$base"
  outside=$base
  run_case "another user's folder in the shared temporary folder" "belongs to another user"
else
  echo "another user's folder: needs root to change an owner (the unit test covers it)"
fi
echo "ok"
