# A packager builds the .debs and a user installs them. Two clean builds of this source, in
# two build folders of two source roots, give the same packages byte for byte (times from
# the last commit); lintian --pedantic says nothing about any of them; the desktop entry and
# the metainfo are valid; apt-get installs the game with its dependencies, the game opens
# its window and F9 hands the installed help page to the opener; dpkg --verify checks the
# installed debug symbols; the server's package installs, its service rates at most 2.0 in
# systemd-analyze security, its program started as the service starts it registers a ride
# over loopback; then both are removed.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
game=miron-rodeo
server=mg-ranking-server

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "needs root or sudo without a password to install a package: skipped"; exit 77; }
  as_root=(sudo -n)
fi
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps flock curl git; do
  command -v "$tool" >/dev/null || { echo "$tool missing (bash scripts/setup.sh package): skipped"; exit 77; }
done

git -C "$SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout (no last commit to take the time from): skipped"; exit 77; }

# One package test on this machine at a time, whichever build it comes from.
exec 9>>/tmp/miron-rodeo-package-test.lock
flock -w 1800 9 || fail "another package test holds the lock"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in "$game" "$server"; do
  if installed "$p"; then
    echo "$p is already installed on this system; not touching it: skipped"
    exit 77
  fi
done

work=$(mktemp -d)
chmod 755 "$work"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  for p in "$game-dbgsym" "$game" "$server-dbgsym" "$server"; do
    if installed "$p"; then
      "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge "$p" >/dev/null 2>&1 || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
as_root() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@"; }

# build N SOURCE: a clean build of only what the packages hold, and its packages in out-N.
build() {
  local dir=$work/build-$1 src=$2
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DMG_BUILD_SERVER=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$work/cmake-$1.log" 2>&1 \
    || { cat "$work/cmake-$1.log"; fail "configure $1 failed"; }
  cmake --build "$dir" -j "${BUILD_JOBS:-2}" --target miron-rodeo mg_ranking_server mg_packaging_files \
    >"$work/build-$1.log" 2>&1 || { tail -n 40 "$work/build-$1.log"; fail "build $1 failed"; }
  (cd "$dir" && cpack -G DEB -B "$work/out-$1" >"$work/cpack-$1.log" 2>&1) \
    || { cat "$work/cpack-$1.log"; fail "cpack $1 failed"; }
  rm -rf "$work/out-$1/_CPack_Packages"
}

# The second root is a copy of the first's files without its history: its time comes from
# SOURCE_DATE_EPOCH, the first's from the last commit.
epoch=$(git -C "$SOURCE_DIR" log -1 --format=%ct)
mkdir "$work/src-2"
(cd "$SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/src-2")
(unset SOURCE_DATE_EPOCH; build 1 "$SOURCE_DIR")
SOURCE_DATE_EPOCH=$epoch build 2 "$work/src-2"

out=$work/out-1
deb=$out/${game}_${EXPECTED_VERSION}_amd64.deb
sdeb=$out/${server}_${EXPECTED_VERSION}_amd64.deb
ddeb=$out/${game}-dbgsym_${EXPECTED_VERSION}_amd64.ddeb
sddeb=$out/${server}-dbgsym_${EXPECTED_VERSION}_amd64.ddeb
for f in "$deb" "$ddeb" "$sdeb" "$sddeb"; do
  [ -f "$f" ] || fail "no $(basename "$f") among: $(ls "$out")"
  cmp "$f" "$work/out-2/$(basename "$f")" || fail "$(basename "$f") differs between two builds"
done
[ "$(ls "$out" | wc -l)" = 4 ] || fail "other packages than the four: $(ls "$out")"
echo "two builds, the same four packages byte for byte"
for f in "$deb" "$sdeb"; do
  times=$(dpkg-deb --fsys-tarfile "$f" | tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
  [ "$(echo "$times" | wc -l)" = 1 ] && [ "$(date -u -d "$times" +%s)" = "$epoch" ] \
    || fail "$(basename "$f"): file times are not the last commit's: $times"
done

# What they hold, checked by the tools that packagers and software centres use.
# A debug package's documentation is a link to its package's, as Debian's own are; lintian
# cannot follow it without the source package, and says so as information.
for f in "$deb" "$ddeb" "$sdeb" "$sddeb"; do
  lintian --pedantic --display-info --tag-display-limit 0 "$f" 2>&1 \
    | grep -v -e 'running with root privileges' \
              -e '^I: [a-z-]*-dbgsym: cannot-check-whether-usr-share-doc-symlink-points-to-foreign-package$' \
    >"$work/lintian.log" || true
  [ ! -s "$work/lintian.log" ] || { cat "$work/lintian.log"; fail "lintian on $(basename "$f")"; }
done
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
file "$work/tree/usr/games/$game" | grep -q ', stripped' || fail "the program is not stripped"
desktop=$work/tree/usr/share/applications/test.tapperhouse.MironRodeo.desktop
desktop-file-validate "$desktop" || fail "desktop entry invalid"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "desktop entry: categories"
# The window's class ties it to the entry (and its icon) in task bars.
grep -qx 'StartupWMClass=miron-rodeo' "$desktop" || fail "desktop entry: window class"
grep -q '^Name\[zh_TW\]=' "$desktop" && grep -q '^Name\[ja\]=' "$desktop" || fail "desktop entry: no zh_TW or ja name"
appstreamcli validate --no-net "$work/tree/usr/share/metainfo/test.tapperhouse.MironRodeo.metainfo.xml" \
  || fail "metainfo invalid"
for size in 16 22 32 48 64 128 256; do
  [ -f "$work/tree/usr/share/icons/hicolor/${size}x${size}/apps/test.tapperhouse.MironRodeo.png" ] || fail "no ${size}px icon"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-noto-cjk fonts-noto-color-emoji libqt6widgets6 libsdl2-mixer-2.0-0 libxcb-shm0; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done
# Every environment variable the program reads is in its manual page.
manual=$(zcat "$work/tree/usr/share/man/man6/$game.6.gz")
for name in $(grep -rhoE '(getenv|envText|qEnvironmentVariable[A-Za-z]*|qgetenv)\("[A-Z_]+"\)|"MG_[A-Z_]+"' "$SOURCE_DIR/src" | grep -oE '[A-Z_]{3,}' | sort -u); do
  grep -q "^\.B.* $name\b\|^\.B $name$" <<<"$manual" || fail "the manual page's ENVIRONMENT lacks $name"
done

# Install the game as a user would, its dependencies resolved by apt-get.
as_root apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; fail "apt-get install failed"; }
installed "$game" || fail "not installed"
program=/usr/games/$game
[ "$("$program" --version)" = "$game $EXPECTED_VERSION" ] || fail "installed --version"
[ -f /usr/share/$game/$game.html ] || fail "no installed help page"
zcat /usr/share/man/man6/$game.6.gz | grep -q '^\.SH FILES' || fail "manual page"

# The debug symbols: dpkg knows the debug file's sum, and --verify catches a change to it.
as_root dpkg -i "$ddeb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i of the debug symbols failed"; }
debug_file=/$(dpkg -L "$game-dbgsym" | grep '\.debug$' | head -n 1 | sed 's|^/||')
[ -f "$debug_file" ] || fail "no debug file installed"
[ "$(stat -c %a "$debug_file")" = 644 ] || fail "the debug file's mode is $(stat -c %a "$debug_file")"
grep -q " ${debug_file#/}\$" "/var/lib/dpkg/info/$game-dbgsym.md5sums" || fail "md5sums do not name $debug_file"
[ -z "$(dpkg --verify "$game-dbgsym")" ] || fail "dpkg --verify: $(dpkg --verify "$game-dbgsym")"
cp "$debug_file" "$work/debug.copy"
as_root sh -c "printf x >>'$debug_file'"
verified=$(dpkg --verify "$game-dbgsym" || true)
as_root cp "$work/debug.copy" "$debug_file"
[[ "$verified" == *"$debug_file"* ]] || fail "dpkg --verify does not check the debug file"
[ -z "$(dpkg --verify "$game-dbgsym")" ] || fail "the debug file was not put back"

# The installed game opens its window; F9 hands the installed help page to the opener.
export MIRON_RODEO=$program
source "$E2E_LIB"
trap 'e2e_cleanup; cleanup' EXIT
opener=$e2e_home/opener
mkdir -p "$opener"
cat >"$opener/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >>"$opener/opened"
OPENER
chmod +x "$opener/xdg-open"
PATH=$opener:$PATH start_game
win=$(wait_window "$game_pid" 30) || fail "the installed game opened no window"
for _ in $(seq 1 20); do
  press_keys "$win" F9 || true
  sleep 1
  [ -s "$opener/opened" ] && break
done
[ -s "$opener/opened" ] || fail "F9 opened nothing"
[ "$(head -n 1 "$opener/opened")" = "file:///usr/share/$game/$game.html" ] \
  || fail "F9 opened $(cat "$opener/opened")"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"

# The server's package, and its program as the service starts it: the unit's ExecStart with
# the options of /etc/default, as an unprivileged user without new privileges; the state
# folder and the port are the test's own.
as_root apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$sdeb" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log"; fail "apt-get install of the server failed"; }
unit=/lib/systemd/system/$server.service
[ -f "$unit" ] && [ -f /etc/default/$server ] || fail "no unit or no options file"
grep -qx /etc/default/$server "/var/lib/dpkg/info/$server.conffiles" || fail "the options are no conffile"
zcat /usr/share/man/man8/mg_ranking_server.8.gz | grep -q '^\.SH OPTIONS' || fail "no manual page"
man_text=$(zcat /usr/share/man/man8/mg_ranking_server.8.gz)
for option in $(/usr/bin/mg_ranking_server --help | grep -oE '^  --[a-z-]+'); do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" <<<"$man_text" || fail "the manual page lacks $option"
done
[ -f /usr/share/$server/nginx/mg-ranking.conf ] || fail "no nginx site"
if systemd-analyze security --help 2>/dev/null | grep -q -- '--offline'; then
  exposure=$(systemd-analyze security --offline=yes "$unit" 2>&1 | sed -n 's/.*Overall exposure level for .*: \([0-9.]*\).*/\1/p')
  [ -n "$exposure" ] && awk "BEGIN {exit !($exposure <= 2.0)}" || fail "the service's exposure is '$exposure'"
  echo "service exposure $exposure"
else
  echo "systemd-analyze security --offline is not available: the exposure is not rated"
fi
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[ "$exec_start" = '/usr/bin/mg_ranking_server $MG_RANKING_SERVER_OPTIONS' ] || fail "ExecStart: $exec_start"
# shellcheck disable=SC1090
. /etc/default/$server
state=$work/state
mkdir -m 700 "$state"
as_root chown nobody "$state"
port=$(( 20000 + RANDOM % 20000 ))
# shellcheck disable=SC2086
"${as_root[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs \
  /usr/bin/mg_ranking_server $MG_RANKING_SERVER_OPTIONS --listen 127.0.0.1:$port --db "$state/ranking.sqlite3" \
  >"$work/server.log" 2>&1 &
server_pid=$!
url=http://127.0.0.1:$port
for _ in $(seq 1 100); do curl -sf "$url/healthz" >/dev/null 2>&1 && break; sleep 0.1; done
curl -sf "$url/healthz" >/dev/null || { cat "$work/server.log"; fail "the installed server does not answer"; }
message=$("$SCORE_MESSAGE" 12345 4242 1700000000)
status=$(curl -s -o /dev/null -w '%{http_code}' --data-urlencode "Z=${message#Z}" --data-urlencode name=packaged \
  "$url/cgi-bin/ranking/rdiv.cgi")
[ "$status" = 303 ] || { cat "$work/server.log"; fail "registration answered $status"; }
curl -sf "$url/api/ranking" | grep -q '"name":"packaged".*"timeMs":12345' \
  || fail "the ride is not in the ranking: $(curl -s "$url/api/ranking")"
kill -TERM "$server_pid"
server_code=0
wait "$server_pid" || server_code=$?
server_pid=""
[ "$server_code" = 0 ] || fail "the server ended with $server_code"
echo "the installed server registered a ride"

# And they go away again.
as_root apt-get remove -y -qq --purge "$game-dbgsym" "$game" "$server" >/dev/null 2>&1 || fail "apt-get remove failed"
for p in "$game" "$game-dbgsym" "$server"; do
  installed "$p" && fail "$p still installed after removal"
done
[ ! -e "$program" ] && [ ! -e /usr/bin/mg_ranking_server ] && [ ! -e /etc/default/$server ] \
  || fail "files left behind"
echo "ok"
