#!/usr/bin/env bash
# Regenerates every picture and sound under resources/ (sheets, sounds, UI bitmaps, icons)
# and the contact sheets and scenes under docs/assets/. Needs Qt 6, fonts-noto-cjk and
# espeak-ng (`bash scripts/setup.sh game assets` installs them). It writes the same bytes on
# any x86-64 machine with the same packages (README, "Assets").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASSETGEN_BUILD_DIR:-$root/build-assetgen}
cmake -S "$root/tools/assetgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target assetgen -j "$(nproc)" >/dev/null
mkdir -p "$root/resources/assets" "$root/docs"
"$build/assetgen" --resources "$root/resources" --docs "$root/docs"
