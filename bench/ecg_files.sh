#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tolvenar-calc --ecg on a folder of N copies of the real 12-lead recording
# (Debian's python3-pydicom ships it): files per second, from the wall-clock
# and the CPU time of the whole run, on one pinned core.
#   [N=1000] [CORE=3] [ROUNDS=1] bench/ecg_files.sh build/cli/tolvenar-calc [OTHER...]
# With several programs (an earlier build and this one, say), each round runs
# them one after the other, so that they share the machine's load; their
# outputs must be the same, byte for byte. An earlier commit's program:
#   git archive COMMIT | tar -x -C /tmp/old && cmake -S /tmp/old -B /tmp/old/build \
#     -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVENAR_CORE_ONLY=ON &&
#   cmake --build /tmp/old/build --target tolvenar-calc
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 tolvenar-calc [OTHER...]" >&2; exit 2; }
n=${N:-1000}
core=${CORE:-3}
rounds=${ROUNDS:-1}
real=${TOLVENAR_ECG_DICOM:-/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/in"
for i in $(seq -w 1 "$n"); do cp "$real" "$dir/in/ecg$i.dcm"; done
for round in $(seq 1 "$rounds"); do
  k=0
  for calc in "$@"; do
    k=$((k + 1))
    /usr/bin/time -f "%e %U %S %M" -o "$dir/time" taskset -c "$core" "$calc" --ecg "$dir"/in/*.dcm \
      >"$dir/out$k.csv"
    read -r wall user sys rss <"$dir/time"
    rows=$(($(wc -l <"$dir/out$k.csv") - 1))
    [ "$rows" = "$n" ] || { echo "$calc: expected $n rows, got $rows" >&2; exit 1; }
    cmp -s "$dir/out1.csv" "$dir/out$k.csv" || { echo "$calc: output differs from $1's" >&2; exit 1; }
    awk -v c="$calc" -v r="$round" -v n="$n" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
      printf "round %d, %s: %d files: %.2f s wall, %.2f s CPU: %.0f files/s (wall), %.0f files/s (CPU); peak %d MB\n",
             r, c, n, w, u + s, n / w, n / (u + s), m / 1024 }'
  done
done
