#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory (maximum resident set) of tolvenar-calc --csv on ten million
# distinct rows (a stride through the input domain, bench/distinct_rows.py
# --walk), plain and with --analyse, output to /dev/null.
#   bench/batch_memory.sh [path/to/tolvenar-calc]
# ROWS=10000000 by default.
set -euo pipefail
here=$(dirname "$0")
calc=${1:-"$here/../build/cli/tolvenar-calc"}
rows=${ROWS:-10000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$here/distinct_rows.py" "$rows" --walk > "$dir/in.csv"
for extra in "" --analyse; do
  /usr/bin/time -f "%M" -o "$dir/rss" "$calc" --csv "$dir/in.csv" --separateur , $extra > /dev/null
  printf '%d rows%s: peak resident memory %.1f MB\n' "$rows" "${extra:+ $extra}" "$(awk '{ print $1 / 1024 }' "$dir/rss")"
done
