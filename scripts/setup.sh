#!/usr/bin/env bash
# Installs the Debian packages of the named lists (scripts/packages/<list>.txt), when missing:
#   bash scripts/setup.sh game           what building and playing needs (the default)
#   bash scripts/setup.sh game server    ... and the ranking server
#   bash scripts/setup.sh game server test   ... and the test suite
#   bash scripts/setup.sh game package  what building and checking the Debian packages needs
# Idempotent: with everything present it only asks dpkg and returns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=(game)

packages=()
for list in "${lists[@]}"; do
  file=$root/scripts/packages/$list.txt
  [ -f "$file" ] || { echo "setup: no package list '$list' ($file)" >&2; exit 2; }
  mapfile -t -O "${#packages[@]}" packages < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$file")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
