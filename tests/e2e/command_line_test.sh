# What the program says before it opens any window: --help and --version print and end with 0,
# an unknown argument is refused with 2, and without a usable display it says so in one line
# and ends with 1 instead of aborting. Needs no display.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME EXPECTED_CODE ENV... -- ARGS...: runs the game with only the given environment
# (and HOME), keeping its output in $out/NAME.out and .err.
run() {
  local name=$1 expected=$2 code=0
  shift 2
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  env -i HOME="$out" PATH="$PATH" "${envs[@]}" timeout 20 "$MIRON_RODEO" "$@" \
    >"$out/$name.out" 2>"$out/$name.err" || code=$?
  [ "$code" = "$expected" ] || fail "$name: exit code $code, expected $expected ($(cat "$out/$name.err"))"
}

# one_line NAME TEXT: standard error is exactly that one line, standard output empty.
one_line() {
  [ "$(wc -l <"$out/$1.err")" = 1 ] || fail "$1: not one line: $(cat "$out/$1.err")"
  [ "$(cat "$out/$1.err")" = "$2" ] || fail "$1: said '$(cat "$out/$1.err")'"
  [ ! -s "$out/$1.out" ] || fail "$1: printed to standard output"
}

run help 0 -- --help
grep -q '^Usage: miron-rodeo \[--help | --version | --replay FILE|URL\]$' "$out/help.out" || fail "--help: no usage line"
grep -q 'TAPPERHOUSE/ミロンのロデオ.conf' "$out/help.out" || fail "--help: the record's place is not named"
[ ! -s "$out/help.err" ] || fail "--help wrote to standard error"

run version 0 -- --version
[ "$(cat "$out/version.out")" = "miron-rodeo $EXPECTED_VERSION" ] || fail "--version printed '$(cat "$out/version.out")'"

run unknown 2 -- --fullscreen
grep -q "^miron-rodeo: unknown argument '--fullscreen'" "$out/unknown.err" || fail "unknown argument: $(cat "$out/unknown.err")"

prefix="miron-rodeo: cannot open the game window:"
run none 1 --
one_line none "$prefix no display is set (neither DISPLAY nor WAYLAND_DISPLAY)"

# A display nobody serves: the toolkit's own abort would end with a signal and several lines.
run unreachable 1 DISPLAY=:199 --
one_line unreachable "$prefix the X display ':199' cannot be reached"

run wayland 1 WAYLAND_DISPLAY=miron-rodeo-test-none XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$out" --
one_line wayland "$prefix the Wayland display 'miron-rodeo-test-none' cannot be used (the game needs XWayland's DISPLAY or Qt's Wayland plugin)"
echo "ok"
