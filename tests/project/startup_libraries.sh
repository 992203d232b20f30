#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the first frame does not need is not loaded at start-up: the programs
# load neither the libraries opened on first use (the ECG readers, the
# measuring window, the print service, the analysis window) nor what those
# bring (DCMTK, libxml2, EDFlib, poppler, libcups, Qt Charts), and
# tolvenar-calc loads no Qt.
#   startup_libraries.sh TOLVENAR TOLVENAR_CALC
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
later='libtolvenar-(ecg|tracing|printing|analyse)\.so|libdcm|liboflog|libofstd|libxml2|libedf|libpoppler|libcups|libQt6Charts'
for program in "$1" "$2"; do
  loaded=$(ldd "$program") || fail "ldd $program"
  grep -q 'libtolvenar-core\.so' <<<"$loaded" || fail "$program: no libtolvenar-core.so in: $loaded"
  early=$(grep -E "$later" <<<"$loaded" | awk '{ print $1 }' | tr '\n' ' ' || true)
  [ -z "$early" ] || fail "$(basename "$program") loads at start-up: $early"
done
qt=$(ldd "$2" | grep -E 'libQt6' | awk '{ print $1 }' | tr '\n' ' ' || true)
[ -z "$qt" ] || fail "tolvenar-calc loads Qt: $qt"
echo "start-up loads none of the libraries opened on first use"
