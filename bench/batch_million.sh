#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times tolvenar-calc --csv end to end on a generated file of a million rows
# (the input domain cycled), on one core, output to /dev/null.
#   bench/batch_million.sh [path/to/tolvenar-calc [OPTION...]]
# Options after the path go to the calculator, e.g. --analyse to time the
# analysis columns against the plain batch; ROWS=10000000 for ten million rows.
set -euo pipefail
calc=${1:-"$(dirname "$0")/../build/cli/tolvenar-calc"}
shift $(( $# > 0 ? 1 : 0 ))
rows=${ROWS:-1000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

awk -v rows="$rows" 'BEGIN {
  print "patient,sexe,frequence,qt_max,qt_min"
  n = 0
  while (n < rows)
    for (s = 0; s < 2 && n < rows; s++)
      for (hr = 10; hr <= 500 && n < rows; hr++)
        for (qt = 50; qt <= 1000 && n < rows; qt += 5)
          printf "%d,%s,%d,%d,400\n", n++, (s ? "F" : "M"), hr, qt
}' > "$dir/in.csv"

# CPU time as well as elapsed time: on a shared machine the first is the
# calculator's own.
/usr/bin/time -f "%e %U %S" -o "$dir/time" \
  taskset -c 0 "$calc" --csv "$dir/in.csv" --separateur , "$@" > /dev/null
read -r wall user sys < "$dir/time"
awk -v w="$wall" -v u="$user" -v s="$sys" -v n="$rows" 'BEGIN {
  c = u + s
  printf "%d rows in %.2f s elapsed (%.2f s CPU): %.0f rows/s elapsed, %.0f rows/s of CPU\n", n, w, c, n / w, n / c
}'
