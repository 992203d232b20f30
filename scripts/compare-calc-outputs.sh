#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs two tolvenar-calc binaries over the same files with every output
# choice (each criteria set with --analyse and without, both decimal
# separators) and reports any difference of output, diagnostics or status.
#   scripts/compare-calc-outputs.sh OLD NEW FILE.csv [FILE.csv ...]
# A file whose name contains "_sc" is read with --delimiteur ';', "_tab"
# with a tab.
set -uo pipefail
old=$1 new=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sets=$("$new" --help | sed -n 's/^ \{24\}\([a-z0-9-]*\) .*/\1/p')
[ -n "$sets" ] || { echo "no criteria set in the help" >&2; exit 2; }
runs=0 differ=0
for file in "$@"; do
  delimiter=,
  case $file in *_sc*) delimiter=';' ;; *_tab*) delimiter=tab ;; esac
  for separator in . ,; do
    for criteria in none $sets; do
      args=(--separateur "$separator" --delimiteur "$delimiter")
      [ "$criteria" = none ] || args+=(--criteres "$criteria")
      "$old" "${args[@]}" --csv "$file" >"$work/old.out" 2>"$work/old.err"
      old_status=$?
      "$new" "${args[@]}" --csv "$file" >"$work/new.out" 2>"$work/new.err"
      new_status=$?
      runs=$((runs + 1))
      if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err" ||
        [ "$old_status" != "$new_status" ]; then
        differ=$((differ + 1))
        echo "DIFFERENT: $file ${args[*]} (status $old_status / $new_status)"
        cmp "$work/old.out" "$work/new.out" | head -1
      fi
    done
  done
done
echo "$runs runs, $differ different"
[ "$differ" = 0 ]
