#!/usr/bin/env bash
# Sets up what the game needs, builds only the game and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" game
bash "$root/scripts/build.sh" game
exec "${BUILD_DIR:-$root/build}/bin/miron-rodeo"
