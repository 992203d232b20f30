#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the tracked sources without building them: clang-format finds nothing
# to change, no layer includes a header of a layer above it, and every file
# names its licence.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check-sources: run clang-format -i on the files above" >&2
  status=1
fi
python3 scripts/check-layers.py || status=1
# Every source file states its licence on its first line (after a shebang).
for f in "${sources[@]}" $(git ls-files '*.sh' '*.py'); do
  head -2 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || {
    echo "check-sources: $f has no SPDX-License-Identifier line" >&2
    status=1
  }
done
exit $status
