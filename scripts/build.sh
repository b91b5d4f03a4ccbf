#!/usr/bin/env bash
# Configures and builds the project into build/ (set BUILD_DIR to use another folder).
#   bash scripts/build.sh game   only the game; a new build folder is configured without tests
#   bash scripts/build.sh        everything: the game, the ranking server, the tests and benchmarks
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${BUILD_JOBS:-$(nproc)}
case "${1:-all}" in
  game)
    # An existing folder keeps its settings (tests stay configured if they were).
    testing=()
    [ -f "$build/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF -DMG_BUILD_SERVER=OFF)
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
    cmake --build "$build" --target miron-rodeo -j "$jobs"
    ;;
  all)
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMG_BUILD_SERVER=ON >/dev/null
    cmake --build "$build" -j "$jobs"
    ;;
  *)
    echo "build: unknown mode '$1' (game or all)" >&2
    exit 2
    ;;
esac
