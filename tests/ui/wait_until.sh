# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the test scripts that wait for a server or a program: polls a
# condition until it holds; false only if it never did within a minute, far
# beyond any busy machine (the test's own limit is the bound that matters).
wait_until() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
