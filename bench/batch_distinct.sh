#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rows per second of tolvenar-calc --csv end to end on one core, on a file of
# two million distinct rows (a random sample of the input domain without
# repeat, bench/distinct_rows.py), output to /dev/null, with the French
# decimal comma (the ratios then quoted). With a second calculator (e.g. the
# one built from main), both run in turn in the same session.
#   bench/batch_distinct.sh [NEW [OLD]]
# ROWS=2000000, PAIRS=7, CORE=0, and ARGS for options given to both runs
# (e.g. ARGS=--analyse).
set -euo pipefail
here=$(dirname "$0")
new=${1:-"$here/../build/cli/tolvenar-calc"}
old=${2:-}
rows=${ROWS:-2000000}
pairs=${PAIRS:-7}
read -r -a args <<<"${ARGS:-}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$here/distinct_rows.py" "$rows" > "$dir/in.csv"

# User + system CPU time: on a shared machine elapsed time is not the
# calculator's own. The speed drifts between runs, so the binaries take
# turns, the order swapped from one pair to the next, and the medians are
# reported.
run() {
  /usr/bin/time -f "%U %S" -o "$dir/time" \
    taskset -c "${CORE:-0}" "$1" --csv "$dir/in.csv" --separateur , "${args[@]}" > /dev/null
  read -r user sys < "$dir/time"
  echo "$2 $user $sys" >> "$dir/runs"
}
for ((i = 0; i < pairs; i++)); do
  if [ -z "$old" ]; then
    run "$new" new
  elif ((i % 2)); then
    run "$old" old; run "$new" new
  else
    run "$new" new; run "$old" old
  fi
done
awk -v rows="$rows" '
  { cpu[$1, ++n[$1]] = $2 + $3 }
  function median(name,   k, i, j, t, a) {
    k = n[name]
    for (i = 1; i <= k; i++) a[i] = cpu[name, i]
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
  }
  END {
    printf "new: %.0f rows/s (%.2f s of CPU for %d rows, median of %d)\n", rows / median("new"), median("new"), rows, n["new"]
    if (n["old"])
      printf "old: %.0f rows/s (%.2f s); new / old: %.2f\n", rows / median("old"), median("old"), median("old") / median("new")
  }' "$dir/runs"
