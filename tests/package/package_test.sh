# A packager builds the .deb and a user installs it: lintian finds no error, the desktop entry
# and the metainfo are valid, apt-get installs it with its dependencies, the installed game
# opens its window and F9 hands the installed help page to the opener; then it is removed.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
package=miron-rodeo

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "needs root or sudo without a password to install a package: skipped"; exit 77; }
  as_root=(sudo -n)
fi
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }
for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps flock; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

# One package test on this machine at a time, whichever build it comes from.
exec 9>>/tmp/miron-rodeo-package-test.lock
flock -w 900 9 || fail "another package test holds the lock"
installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; }
if installed; then
  echo "$package is already installed on this system; not touching it: skipped"
  exit 77
fi

work=$(mktemp -d)
we_installed=0
cleanup() {
  if [ "$we_installed" = 1 ] && installed; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Build the package from this build folder.
(cd "$BUILD_DIR" && "$CPACK" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/out/${package}_${EXPECTED_VERSION}_amd64.deb
[ -f "$deb" ] || fail "no $deb"
ls "$work"/out/${package}-dbgsym_*.ddeb >/dev/null 2>&1 || fail "no separate debug symbols package"

# What it holds, checked by the tools that packagers and software centres use.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E: ' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian reports errors"; fi
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
file "$work/tree/usr/games/$package" | grep -q ', stripped' || fail "the program is not stripped"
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

# Install it as a user would, its dependencies resolved by apt-get.
we_installed=1
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
  "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install failed"; }
game=/usr/games/$package
[ "$("$game" --version)" = "$package $EXPECTED_VERSION" ] || fail "installed --version"
[ -f /usr/share/$package/$package.html ] || fail "no installed help page"
zcat /usr/share/man/man6/$package.6.gz | grep -q '^\.SH FILES' || fail "manual page"

# The installed game opens its window; F9 hands the installed help page to the opener.
export MIRON_RODEO=$game
source "$E2E_LIB"
trap 'e2e_cleanup; cleanup' EXIT
opener=$e2e_home/opener
mkdir -p "$opener"
cat >"$opener/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >>"$opener/opened"
OPENER
chmod +x "$opener/xdg-open"
export PATH=$opener:$PATH
start_game
win=$(wait_window "$game_pid" 30) || fail "the installed game opened no window"
for _ in $(seq 1 20); do
  press_keys "$win" F9 || true
  sleep 1
  [ -s "$opener/opened" ] && break
done
[ -s "$opener/opened" ] || fail "F9 opened nothing"
[ "$(head -n 1 "$opener/opened")" = "file:///usr/share/$package/$package.html" ] \
  || fail "F9 opened $(cat "$opener/opened")"
end_with_escape "$win" "$game_pid"
[ "$exit_code" = 0 ] || fail "exit code $exit_code"

# And it goes away again.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --purge "$package" >/dev/null 2>&1 \
  || fail "apt-get remove failed"
installed && fail "still installed after removal"
[ ! -e "$game" ] || fail "$game left behind"
echo "ok"
