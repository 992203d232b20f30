#!/usr/bin/env bash
# Checks the tracked sources without building them: clang-format finds nothing
# to change, and no layer includes a header of a layer above it.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check-sources: run clang-format -i on the files above" >&2
  status=1
fi
python3 scripts/check-layers.py || status=1
exit $status
