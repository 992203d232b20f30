#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program under a private X server, copies the predicted-QT
# summary with the mouse and the keyboard as a user would, and reads the
# system clipboard back with xclip: first a copy declined with "Non" (the
# clipboard stays empty), then one accepted with "Oui". Then it quits through
# the quit icon and checks that the program ends, and ends cleanly.
#   clipboard_xvfb.sh PATH/TO/tolvenar
set -euo pipefail
program=$1
for tool in Xvfb xdotool xclip xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
app=""
xvfb=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display itself and writes its number on fd 3, so
# parallel runs never collide.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# The number is whole once its line ends; a busy machine gets a minute.
for _ in $(seq 600); do [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ] && break; sleep 0.1; done
display=$(tr -dc 0-9 <"$work/display")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$program" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ TOLVENAR \( Version 1\.0' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# Client coordinates sit inside the 3-pixel border; an icon's centre is 11 px in.
click_icon() { # left of the icon in client coordinates
  xdotool mousemove $((X + 3 + $1 + 11)) $((Y + 3 + 458 + 11)) click 1
}
answer() { # mnemonic key of the button
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Confirmation' | head -1)
  xdotool windowfocus --sync "$dialog"
  xdotool key --clearmodifiers "$1"
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Confirmation' >/dev/null || return 0; sleep 0.1; done
  echo "the question did not close" >&2; return 1
}

click_icon 398   # next page
click_icon 398   # PREDICTED
sleep 0.3
click_icon 242   # copy
answer alt+n
if xclip -o -selection clipboard >"$work/declined" 2>/dev/null && [ -s "$work/declined" ]; then
  echo "FAIL: declining the copy changed the clipboard" >&2; exit 1
fi

click_icon 242
answer alt+o
# The question closes before the program takes the clipboard: read it once
# it has an owner (a minute is far beyond any busy machine).
copied() { xclip -o -selection clipboard >"$work/copied" 2>/dev/null && [ -s "$work/copied" ]; }
for _ in $(seq 600); do copied && break; sleep 0.1; done

printf '%s\r\n' \
  "Sexe : Masculin" \
  "Fréquence cardiaque : 60 bats/min" \
  "Intervalle RR : 1000 ms" \
  "Intervalle QT maximal mesuré : 400 ms" \
  "Intervalle QT minimal mesuré : 400 ms" \
  "Dispersion de l' intervalle QT : 0 ms" \
  "" \
  "Calcul de l' intervalle QT théorique" \
  "" \
  "Formule d' ADAMS : 399 ms" \
  "Formule d' AKHRAS : 409 ms" \
  "Formule d' ASHMAN : 391 ms" \
  "Formule de BAZETT : 370 ms" \
  "Formule de FRIDERICIA : 375 ms" \
  "Formule de LJUNG : 380 ms" \
  "Formule de RAUTAHARJU: 410 ms" \
  "Formule de SCHLAMOWITZ : 372 ms" >"$work/expected"
printf '%s' "Formule de SHIPLEY : 397 ms" >>"$work/expected"

if ! cmp -s "$work/expected" "$work/copied"; then
  echo "FAIL: clipboard differs from the expected summary" >&2
  diff <(od -c "$work/expected") <(od -c "$work/copied") | head -20 >&2
  exit 1
fi

click_icon 558   # quit
answer alt+n
sleep 0.3
kill -0 "$app" 2>/dev/null || { echo "FAIL: the program ended on \"Non\"" >&2; exit 1; }
click_icon 558
answer alt+o
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: the program did not end on \"Oui\"" >&2; exit 1; fi
status=0
wait "$app" || status=$?
app=""
[ "$status" = 0 ] || { echo "FAIL: the program ended with status $status" >&2; exit 1; }
echo "PASS: clipboard holds the predicted-QT summary ($(wc -c <"$work/copied") bytes); quit ends the program"
