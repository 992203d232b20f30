#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program under a private X server and a private D-Bus session
# with its own accessibility bus, and lets atspi_bus.py talk to it over that
# bus as a screen reader does.
#   atspi_bus.sh PATH/TO/tolvenar
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdpyinfo dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# The number is whole once its line ends; a busy machine gets a minute.
for _ in $(seq 600); do [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ] && break; sleep 0.1; done
display=$(tr -dc 0-9 <"$work/display")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config" HOME="$work"
# Qt turns its bridge on when the accessibility bus says a reader listens;
# these make it so from the start, as a running screen reader would.
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# The launcher publishes the accessibility bus on the private session bus;
# the python side starts the program once the bus answers.
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/launcher.log" 2>&1 &
  launcher=$!
  status=0
  /usr/bin/python3 "$2" "$3" || status=$?
  kill "$launcher" 2>/dev/null || true
  exit $status
' _ "$work" "$here/atspi_bus.py" "$program"
