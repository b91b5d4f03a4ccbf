#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite with ctest.
# Without a display it starts its own Xvfb and window manager and stops them afterwards.
# BUILD_JOBS caps the parallel build and test jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh" game server test package
bash "$root/scripts/build.sh" all

xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# A display that cannot be reached counts as none.
if [ -n "${DISPLAY:-}" ] && ! xdpyinfo >/dev/null 2>&1; then
  unset DISPLAY
fi
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
  done
  export DISPLAY=$display
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

cd "$build"
ctest --output-on-failure -j "${BUILD_JOBS:-$(nproc)}" --timeout 600 </dev/null
