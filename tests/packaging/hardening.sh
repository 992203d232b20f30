#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped binaries pass Debian's hardening-check (PIE, stack protector,
# checked C library calls, RELRO, immediate binding), and no shipped file
# names the folders it was built from.
#   hardening.sh PACKAGE.deb SOURCE_DIR BUILD_DIR
# Two checks are left out where no build on Debian 12 can pass them:
# - control-flow integrity, for every binary: GCC 12's crtbeginS.o has no CET
#   note, so no program or library linked with it is marked (Debian's own
#   /usr/bin/ls fails it too);
# - checked calls in tolvenar-calc, libtolvenar-core.so and the libraries
#   opened on first use (the ECG readers, the measuring window, the print
#   service), whose only calls of the kind are the memcpy, memmove and memset
#   of std::string and std::vector and the read of a buffer, to a size known
#   only at run time: no fortify level turns them into checked ones. Their
#   unchecked calls must be those alone; every other binary must have checked
#   calls.
set -euo pipefail
deb=$1
source_dir=$2
build_dir=$3
command -v hardening-check >/dev/null || { echo "missing hardening-check (devscripts)" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

status=0
elves=0
while IFS= read -r -d '' file; do
  file -b "$file" | grep -q '^ELF' || continue
  elves=$((elves + 1))
  options=(--nocfprotection)
  case "$(basename "$file")" in
    tolvenar-calc | libtolvenar-core.so | libtolvenar-ecg.so | libtolvenar-tracing.so | \
      libtolvenar-printing.so)
      options+=(--nofortify)
      # Its status is that of the unchecked calls, which are read here.
      unchecked=$({ hardening-check --verbose "$file" 2>&1 || true; } |
        awk '$1 == "unprotected:" && $2 !~ /^(memcpy|memmove|memset|read)$/ { print $2 }')
      if [ -n "$unchecked" ]; then
        echo "FAIL: ${file#"$root"} makes unchecked calls of: $unchecked" >&2
        status=1
      fi
      ;;
  esac
  if ! report=$(hardening-check "${options[@]}" "$file" 2>&1); then
    echo "FAIL: hardening-check ${file#"$root"}:" >&2
    echo "$report" >&2
    status=1
  fi
done < <(find "$root" -type f -print0)
[ "$elves" -ge 5 ] || { echo "FAIL: only $elves binaries found" >&2; status=1; }

# Compressed files (manual pages, changelog) are read uncompressed.
for path in "$source_dir" "$build_dir"; do
  found=$(cd "$root" && { grep -rlaF -- "$path" . || true; find . -name '*.gz' -exec sh -c \
    'zcat "$1" | grep -qaF -- "$2" && echo "$1"' _ {} "$path" \; ; })
  if [ -n "$found" ]; then
    echo "FAIL: these shipped files name $path:" >&2
    echo "$found" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "hardening-check passes on $elves binaries; no build path shipped"
exit "$status"
