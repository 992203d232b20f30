#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lintian on the package: no error and no warning. Its informational tags are
# listed in the README.
#   lintian.sh PACKAGE.deb
set -euo pipefail
command -v lintian >/dev/null || { echo "missing lintian" >&2; exit 1; }
out=$(lintian --tag-display-limit 0 "$1" 2>&1 | grep -v 'running with root privileges' || true)
if grep -qE '^[EW]:' <<<"$out"; then
  echo "$out" >&2
  exit 1
fi
echo "lintian: no error, no warning"
