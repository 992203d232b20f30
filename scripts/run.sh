#!/usr/bin/env bash
# Sets everything up and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
exec build/app/tolvenar "$@"
