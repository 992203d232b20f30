#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layers live once in the process: the programs and the analysis library
# need the private libraries and define none of their functions or data
# themselves (a static copy would carry a second copy of every static state).
#   one_copy.sh LIBRARY... -- MODULE...
set -euo pipefail
# grep reads a pipe to its end (no -q): under pipefail, a writer cut off by
# an early exit would fail the check now and then, when the machine is busy.
fail() { echo "FAIL: $*" >&2; exit 1; }
libs=()
while [ "$1" != -- ]; do libs+=("$1"); shift; done
shift
known=$(mktemp)
trap 'rm -f "$known"' EXIT
# Functions and data the layers define, function-local statics included;
# weak (inline) symbols are merged by the loader anyway.
strong() {
  nm --defined-only "$1" | awk '$2 ~ /^[TtDdBb]$/ && $3 ~ /^_Z+N8tolvenar/ { print $3 }' |
    grep -v '\.\(cold\|isra\|part\|constprop\|lto_priv\)' | sort -u || true
}
for lib in "${libs[@]}"; do
  [ -n "$(strong "$lib")" ] || fail "$lib defines no layer symbol"
  copies=$(strong "$lib" | comm -12 - <(sort -u "$known"))
  [ -z "$copies" ] || fail "two libraries define: $(head -5 <<<"$copies" | c++filt | tr '\n' ' ')"
  strong "$lib" >>"$known"
done
sort -u -o "$known" "$known"
for module in "$@"; do
  readelf -d "$module" | grep 'NEEDED.*\[libtolvenar' >/dev/null || fail "$module uses no private library"
  copies=$(strong "$module" | comm -12 - "$known")
  [ -z "$copies" ] || fail "$module holds its own copy of: $(head -5 <<<"$copies" | c++filt | tr '\n' ' ')"
done
echo "one copy of the layers: $# modules checked"
