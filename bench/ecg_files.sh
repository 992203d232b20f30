#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tolvenar-calc --ecg on a folder of N copies of the real 12-lead recording
# (Debian's python3-pydicom ships it): files per second, from the wall-clock
# and the CPU time of the whole run, on one pinned core.
#   [N=1000] [CORE=3] bench/ecg_files.sh build/cli/tolvenar-calc
set -euo pipefail
calc=${1:?tolvenar-calc}
n=${N:-1000}
core=${CORE:-3}
real=${TOLVENAR_ECG_DICOM:-/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for i in $(seq -w 1 "$n"); do cp "$real" "$dir/ecg$i.dcm"; done
/usr/bin/time -f "%e %U %S %M" -o "$dir/time" taskset -c "$core" "$calc" --ecg "$dir"/*.dcm >"$dir/out.csv"
read -r wall user sys rss <"$dir/time"
rows=$(($(wc -l <"$dir/out.csv") - 1))
[ "$rows" = "$n" ] || { echo "expected $n rows, got $rows" >&2; exit 1; }
awk -v n="$n" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" 'BEGIN {
  printf "%d files: %.2f s wall, %.2f s CPU: %.0f files/s (wall), %.0f files/s (CPU); peak %d MB\n",
         n, w, u + s, n / w, n / (u + s), m / 1024 }'
