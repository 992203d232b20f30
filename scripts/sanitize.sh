#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The numeric core, the signal layer and the command-line calculator built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (assertions on): their test
# suites, then each fuzz target for a bounded time from the seed corpus.
#   scripts/sanitize.sh [seconds per fuzz target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-sanitize

# -O1 keeps the whole-domain tests within their time limits.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DTOLVENAR_CORE_ONLY=ON -DTOLVENAR_BUILD_TESTS=ON \
  -DTOLVENAR_FUZZ=ON -DTOLVENAR_SANITIZE=address,undefined -DTOLVENAR_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)")

# New inputs go to a scratch folder; the seeds in the repository stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in csv_roundtrip command_line ecg_dicom ecg_aecg ecg_edf ecg_csv grid_finder; do
  mkdir -p "$scratch/$target"
  echo "fuzz_$target: ${seconds} s"
  status=0
  # DCMTK reserves the value of an element as long as a crafted header says
  # before it reads it (up to 4 GiB, never touched past the file's bytes);
  # the reader's own check catches most such lengths, not all of them.
  extra=()
  [ "$target" = ecg_dicom ] && extra=(-malloc_limit_mb=4200)
  "$build/fuzz/fuzz_$target" "${extra[@]}" -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/$target" "fuzz/corpus/$target" \
    > "$scratch/$target.log" 2>&1 || status=$?
  grep -E "broken promise|ERROR|SUMMARY|^Done|stat::number_of_executed_units" "$scratch/$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed; the input that broke it:" >&2
    ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null >&2 || true
    for f in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-*; do
      [ -e "$f" ] && od -c "$f" | head -n 20 >&2
    done
    exit 1
  fi
done
