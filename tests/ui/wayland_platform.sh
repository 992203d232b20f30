#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a Wayland session with XWayland, played by a
# headless weston compositor and a private X server, and checks which of the
# two it opens its window on: the X server when the user chose nothing (the
# window can then be dragged and snapped and can centre the windows it
# opens), the compositor when the user asked for Wayland by QT_QPA_PLATFORM or
# -platform, or when there is no X display. Either way the window names the
# menu entry, so that the desktop shows the entry's name and icon for it.
#   wayland_platform.sh PATH/TO/tolvenar PATH/TO/ENTRY.desktop
set -euo pipefail
program=$1
entry=$2
for tool in weston Xvfb xdotool xdpyinfo xprop; do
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

export XDG_RUNTIME_DIR=$work
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
  --no-config >"$work/weston.log" 2>&1 &
pids+=($!)
wait_until test -S "$work/wayland-test" || fail "weston did not start"

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
# The display number is whole once its line ends.
display_written() { [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ]; }
wait_until display_written || fail "Xvfb did not start"
display=":$(tr -dc 0-9 <"$work/display")"
wait_until env DISPLAY="$display" xdpyinfo >/dev/null 2>&1 || fail "Xvfb does not answer"


# Whether the log shows a toplevel given its title and then committed: a
# client sets a toplevel up (title, application id) before its first commit.
shown_on_wayland() {
  awk '/get_toplevel/ { toplevel = 1 } /xdg_toplevel@[0-9]*\.set_title/ { titled = toplevel }
       titled && /wl_surface@[0-9]*\.commit\(/ { found = 1; exit } END { exit !found }' "$1"
}

# Runs the program for a while with WAYLAND_DEBUG on (the Wayland client
# library then logs every request it sends), and reports where its window went.
#   run NAME DISPLAY_OR_EMPTY [ENV...] -- [ARGS...]
run() {
  local name=$1 x=$2
  shift 2
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  # A session as a Wayland desktop sets it up; nothing chosen by the user.
  local session=(env -u QT_QPA_PLATFORM -u DISPLAY XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-test)
  [ -n "$x" ] && session+=(DISPLAY="$x")
  "${session[@]}" WAYLAND_DEBUG=client "${vars[@]}" "$program" "$@" >"$work/$name.log" 2>&1 &
  local app=$!
  pids+=($app)
  on_x=no
  on_wayland=no
  x_class=""
  # Until its window shows on one of the two, or it ends. The platform is
  # chosen once, before any window: a window shown on one never shows on
  # the other afterwards.
  local deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    local window
    if [ -n "$x" ] && window=$(DISPLAY=$x xdotool search --onlyvisible --name '^ TOLVENAR' 2>/dev/null); then
      on_x=yes
      x_class=$(DISPLAY=$x xprop -id "$(head -1 <<<"$window")" WM_CLASS | sed 's/^[^=]*= //')
    fi
    shown_on_wayland "$work/$name.log" && on_wayland=yes
    [ $on_x = yes ] || [ $on_wayland = yes ] && break
    kill -0 $app 2>/dev/null || break
    sleep 0.05
  done
  kill -0 $app 2>/dev/null || fail "$name: the program ended on its own"
  kill $app
  wait $app 2>/dev/null || true
}

run chosen-nothing "$display" --
[ $on_x = yes ] && [ $on_wayland = no ] || fail "no choice: X $on_x, Wayland $on_wayland (want X only)"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] || fail "$entry names no StartupWMClass"
[ "$x_class" = "\"$wm_class\", \"$wm_class\"" ] || fail "WM_CLASS $x_class, entry $wm_class"

run env-wayland "$display" QT_QPA_PLATFORM=wayland --
[ $on_x = no ] && [ $on_wayland = yes ] || fail "QT_QPA_PLATFORM=wayland: X $on_x, Wayland $on_wayland"
app_id="$(basename "$entry" .desktop)"
grep -qF "set_app_id(\"$app_id\")" "$work/env-wayland.log" || fail "no Wayland application id $app_id"

run arg-wayland "$display" -- -platform wayland
[ $on_x = no ] && [ $on_wayland = yes ] || fail "-platform wayland: X $on_x, Wayland $on_wayland"

run no-x-display "" --
[ $on_wayland = yes ] || fail "no X display: Wayland $on_wayland"

echo "Wayland session: XWayland by default, Wayland when asked or alone: all checks passed"
