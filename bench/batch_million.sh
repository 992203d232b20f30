#!/usr/bin/env bash
# Times tolvenar-calc --csv end to end on a generated file of a million rows
# (the input domain cycled), on one core, output to /dev/null.
#   bench/batch_million.sh [path/to/tolvenar-calc [OPTION...]]
# Options after the path go to the calculator, e.g. --analyse to time the
# analysis columns against the plain batch.
set -euo pipefail
calc=${1:-"$(dirname "$0")/../build/tools/tolvenar-calc"}
shift $(( $# > 0 ? 1 : 0 ))
rows=1000000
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

start=$(date +%s.%N)
taskset -c 0 "$calc" --csv "$dir/in.csv" --separateur , "$@" > /dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$rows" 'BEGIN {
  t = e - s
  printf "%d rows in %.2f s: %.0f rows/s, %.1f million rows/min\n", n, t, n / t, n / t * 60 / 1e6
}'
