#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What --analyse adds to tolvenar-calc --csv end to end, on a file of two
# million distinct rows (a random sample of the input domain without repeat,
# bench/distinct_rows.py), output to /dev/null: PAIRS runs of each,
# alternated, one core, user + system CPU time.
#   bench/analyse_ratio.sh [path/to/tolvenar-calc [OPTION...]]
# Options after the path go to both runs (e.g. --criteres schwartz1993);
# ROWS=2000000, PAIRS=7 and CORE=0 (the core it runs on) by default.
set -euo pipefail
calc=${1:-"$(dirname "$0")/../build/cli/tolvenar-calc"}
shift $(( $# > 0 ? 1 : 0 ))
rows=${ROWS:-2000000}
pairs=${PAIRS:-7}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$(dirname "$0")/distinct_rows.py" "$rows" > "$dir/in.csv"

# On a shared machine the speed drifts between runs: each pair runs back to
# back, the order swapped from one pair to the next, and the median of the
# pairs' ratios is reported with the medians of each.
for ((i = 0; i < pairs; i++)); do
  for mode in $( ((i % 2)) && echo "analyse plain" || echo "plain analyse"); do
    extra=()
    [ "$mode" = analyse ] && extra=(--analyse)
    /usr/bin/time -f "%U %S" -o "$dir/time" \
      taskset -c "${CORE:-0}" "$calc" --csv "$dir/in.csv" --separateur , "$@" "${extra[@]}" > /dev/null
    read -r user sys < "$dir/time"
    echo "$i $mode $user $sys" >> "$dir/runs"
  done
done
awk -v rows="$rows" '
  { cpu[$1, $2] = $3 + $4; n = $1 + 1 }
  function median(a, k,   i, j, t) {
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  END {
    for (i = 0; i < n; i++) { p[i + 1] = cpu[i, "plain"]; a[i + 1] = cpu[i, "analyse"]; r[i + 1] = a[i + 1] / p[i + 1] }
    printf "%d rows, %d pairs: plain %.3f s, --analyse %.3f s of CPU (medians); median of the pairs: %+.1f %%\n",
      rows, n, median(p, n), median(a, n), (median(r, n) - 1) * 100
  }' "$dir/runs"
