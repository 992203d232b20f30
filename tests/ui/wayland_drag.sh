#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drags the real program's main window in a native Wayland session and checks
# that the drag is handed to the compositor (an xdg_toplevel.move request
# carrying the serial of the press), while a click that does not move stays a
# click. Weston runs on its X11 backend inside a private X server, because the
# headless one has no seat, hence no pointer to press with; xdotool drives the
# X pointer over weston's window. The kiosk shell centres the window, which
# tells where to press.
#   wayland_drag.sh PATH/TO/tolvenar
set -euo pipefail
program=$1
for tool in weston Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*.log; do echo "== $f" >&2; tail -20 "$f" >&2; done; exit 1; }
. "$(dirname "$0")/wait_until.sh"

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
# The number is whole once its line ends; a busy machine gets a minute.
for _ in $(seq 600); do [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_RUNTIME_DIR=$work
output_w=1000
output_h=800
weston --backend=x11-backend.so --use-pixman --width=$output_w --height=$output_h \
  --shell=kiosk-shell.so --socket=wayland-test --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/wayland-test" ] && break; sleep 0.1; done
[ -S "$work/wayland-test" ] || fail "weston did not start"
output=$(timeout 10 xdotool search --sync --class '^Weston Compositor$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$output")" # X, Y of weston's output

env -u DISPLAY WAYLAND_DISPLAY=wayland-test XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client \
  "$program" -platform wayland >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
size=""
for _ in $(seq 100); do
  if grep -q 'xdg_toplevel@[0-9]*\.configure(' "$work/app.log"; then
    size=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_min_size(\([0-9]*\), \([0-9]*\)).*/\1 \2/p' \
      "$work/app.log" | tail -1)
    break
  fi
  sleep 0.1
done
[ -n "$size" ] || fail "no Wayland window"
read -r width height <<<"$size"
# Pressed before the compositor maps the window, the pointer would find
# nothing there: wait until the toplevel's surface has entered the output.
surface=$(sed -n 's/.*get_xdg_surface(new id xdg_surface@[0-9]*, \(wl_surface@[0-9]*\)).*/\1/p' \
  "$work/app.log" | head -1)
[ -n "$surface" ] || fail "no toplevel surface"
mapped() { grep -q "$surface\.enter(" "$work/app.log"; }
wait_until mapped || fail "the window was never mapped"
# A point on the banner, well inside the centred window.
left=$((X + (output_w - width) / 2))
top=$((Y + (output_h - height) / 2))
press_x=$((left + 100))
press_y=$((top + 30))

moves() { grep -c 'xdg_toplevel@[0-9]*\.move(' "$work/app.log" || true; }
# Each check waits until the program has received the release that ends
# the gesture (the compositor hands it back once its move is over).
releases() { grep -c 'wl_pointer@[0-9]*\.button([0-9]*, [0-9]*, 272, 0)' "$work/app.log" || true; }
released_since() { [ "$(releases)" -gt "$1" ]; }
before=$(releases)
xdotool mousemove $press_x $press_y sleep 0.3 click 1
wait_until released_since "$before" || fail "the click's release never reached the program"
[ "$(moves)" = 0 ] || fail "a click without moving started a move"

before=$(releases)
xdotool mousemove $press_x $press_y sleep 0.3 mousedown 1 sleep 0.2 \
  mousemove $((press_x + 15)) $((press_y + 6)) sleep 0.1 \
  mousemove $((press_x + 60)) $((press_y + 40)) sleep 0.3 mouseup 1
moved() { [ "$(moves)" -gt 0 ]; }
wait_until moved || fail "a drag sent no move request"
wait_until released_since "$before" || fail "the drag's release never reached the program"
[ "$(moves)" = 1 ] || fail "a drag sent $(moves) move requests, not 1"
press_serial=$(sed -n 's/.*wl_pointer@[0-9]*\.button(\([0-9]*\), [0-9]*, 272, 1).*/\1/p' \
  "$work/app.log" | tail -1)
move_serial=$(sed -n 's/.*xdg_toplevel@[0-9]*\.move(wl_seat@[0-9]*, \([0-9]*\)).*/\1/p' \
  "$work/app.log")
[ -n "$press_serial" ] && [ "$move_serial" = "$press_serial" ] ||
  fail "move serial '$move_serial', last press serial '$press_serial'"
kill -0 $app 2>/dev/null || fail "the program ended"
echo "native Wayland: a drag starts the compositor's move, a click does not: all checks passed"
