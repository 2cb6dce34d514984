#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one,
# build-fuzz/bin/<name>_fuzz, for a number of seconds (default 60):
#   scripts/fuzz.sh [seconds]
# Each starts from its seeds in tests/fuzz/corpus/<name>/ (never written to) and
# keeps what it learns in build-fuzz/corpus/<name>/ for the next run; inputs
# that break a target land in build-fuzz/artifacts/. Exits non-zero when any
# target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build_dir=build-fuzz

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTICKORA_FUZZ=ON -DTICKORA_BENCHMARKS=OFF
cmake --build "$build_dir" --target fuzzers -j2

# The targets write files; on a tmpfs their fsync costs nothing, so the run
# measures the parsers rather than the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

failed=0
for target in "$build_dir"/bin/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target" _fuzz)
  seeds=tests/fuzz/corpus/$name
  corpus=$build_dir/corpus/$name
  artifacts=$build_dir/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "tests/fuzz/${name}_fuzz.dict" ] && options+=(-dict="tests/fuzz/${name}_fuzz.dict")
  seed_dirs=()
  [ -d "$seeds" ] && seed_dirs+=("$seeds")
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$target" "${options[@]}" "$corpus" "${seed_dirs[@]}"; then
    echo "== $name FAILED: see $artifacts/" >&2
    failed=1
  fi
done
exit "$failed"
