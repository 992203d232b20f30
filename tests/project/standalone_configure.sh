#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program configures with GoogleTest and Google Benchmark out of reach
# (CMake told to find neither), and its build then names neither; asking for
# the tests in the same conditions fails, which shows the first check bites.
#   standalone_configure.sh SOURCE_DIR
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
without=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

cmake -S "$src" -B "$work/alone" -G Ninja "${without[@]}" >"$work/alone.log" 2>&1 ||
  { cat "$work/alone.log" >&2; fail "the program alone does not configure without the test libraries"; }
! grep -qiE 'gtest|benchmark' "$work/alone/build.ninja" || fail "the program's build names a test library"

if cmake -S "$src" -B "$work/tests" -G Ninja -DTOLVENAR_BUILD_TESTS=ON "${without[@]}" \
     >"$work/tests.log" 2>&1; then
  fail "the tests configured without GoogleTest: the check above proves nothing"
fi
echo "the program configures without GoogleTest and Google Benchmark"
