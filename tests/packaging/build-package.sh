#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a packager would (scripts/build-package.sh: a
# build tree of its own with Debian's flags) into OUT_DIR, for the package
# tests that follow.
#   build-package.sh OUT_DIR
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out"
bash "$(dirname "$0")/../../scripts/build-package.sh" "$out"
