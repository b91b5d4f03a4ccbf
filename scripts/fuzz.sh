#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer and the address and undefined-behaviour
# sanitizers (in build-fuzz) and runs each for a bounded time. Zero crashes is the goal; a
# crash leaves its input in build-fuzz/fuzz-artifacts/ and makes the script fail.
#   FUZZ_SECONDS   time per target (default 60)
#   FUZZ_TARGETS   names to run (default: every *_fuzz target of the build)
#   BUILD_JOBS     parallel build jobs (default: all cores)
# Seeds: small cuts of the real sheets and sounds and an archive of them (resources/), plus
# each target's own fuzz/<folder>/corpus when it has one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

bash "$root/scripts/setup.sh" game server test fuzz
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -DMG_FUZZ=ON -DMG_ONLY_TESTS=none \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \([A-Za-z0-9_]*_fuzz\)$/\1/p' | sort)
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzz targets"; exit 1; }
cmake --build "$build" --target "${targets[@]}" media_seeds -j "${BUILD_JOBS:-$(nproc)}"

# Seed corpora: small valid inputs, small cuts of the real sheets and sounds (a corner of
# each sheet, the first samples of each sound) and an archive of the cuts. Whole sheets of
# hundreds of KB would slow every input down to a few dozen a second.
seeds=$build/fuzz-seeds
rm -rf "$seeds"
mapfile -t assets < <(find "$root/resources" -type f \( -iname '*.bmp' -o -iname '*.wav' \) | sort)
"$build/bin/media_seeds" "$seeds" "${assets[@]}"

seed_dirs_for() {
  case "$1" in
    bmp_reader_fuzz) echo "$seeds/bmp" ;;
    wave_reader_fuzz) echo "$seeds/wav" ;;
    asset_archive_fuzz) echo "$seeds/archive" ;;
  esac
  local src
  src=$(find "$root/fuzz" -name "$1.cpp" -print -quit)
  if [ -n "$src" ] && [ -d "$(dirname "$src")/corpus" ]; then
    dirname "$src" | sed 's|$|/corpus|'
  fi
}

mkdir -p "$build/fuzz-artifacts"
# The targets' own temporary files go to a folder of this run, removed afterwards (also after
# a crash, which ends a target before it can clean up).
export TMPDIR=$build/fuzz-tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
failed=()
for t in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$t
  mkdir -p "$corpus"
  mapfile -t extra < <(seed_dirs_for "$t")
  echo "fuzz: $t for ${seconds}s"
  if ! "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$t-" "$corpus" "${extra[@]}" \
      >"$build/fuzz-$t.log" 2>&1; then
    failed+=("$t")
    tail -n 30 "$build/fuzz-$t.log"
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$build/fuzz-$t.log" | tail -n 2 || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]} (inputs in $build/fuzz-artifacts/)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets, no crash"
