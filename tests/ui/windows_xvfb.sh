#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program under a private X server, without a window manager or
# with one (openbox), and reads back from the server what a user sees:
#  - the window titles, exactly as the window manager gets them;
#  - the sex list drops down right below its field;
#  - the keyboard's context-menu key at start asks the quit question;
#  - the question boxes and the help window centred on the main window's
#    frame from the moment they map (they never move once shown, the first
#    one included), also after the main window was dragged elsewhere;
#  - the help window closes with Escape, and the keyboard comes back;
#  - F2 opens the analysis window on the screen, covering the main window as
#    little as the screen allows; Escape, F2 and Ctrl+W close it, F2 reopens
#    it where it was; without a window manager its toolbar drags it;
#  - quitting ends the program cleanly.
#   windows_xvfb.sh PATH/TO/tolvenar [openbox]
set -euo pipefail
# grep reads a pipe to its end (no -q): under pipefail, a writer cut off by
# an early exit would fail the check now and then, when the machine is busy.
program=$1
wm=${2:-}
# Every wait is on a condition, bounded by a deadline generous enough for a
# loaded machine; none relies on a fixed delay.
for tool in Xvfb xdotool xdpyinfo xprop xwininfo xev $wm; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
app=""
xvfb=""
wmpid=""
xevpid=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xevpid" ] && kill "$xevpid" 2>/dev/null || true
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL${wm:+ (with $wm)}: $*" >&2; exit 1; }
# Runs "$@" every 50 ms until it succeeds, for at most $deadline seconds.
deadline=20
until_true() {
  local end=$((SECONDS + deadline))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
not() { ! "$@" 2>/dev/null; }

Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# Starts get a minute: a busy machine may take many seconds to start a server.
# The display number is whole once its line ends.
display_written() { [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ]; }
deadline=60 until_true display_written || true
display=$(tr -dc 0-9 <"$work/display")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
mkdir -m 700 "$work/runtime"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
deadline=60 until_true xdpyinfo >/dev/null 2>&1 || { cat "$work/xvfb.log" >&2; fail "Xvfb does not answer on :$display"; }
if [ -n "$wm" ]; then
  HOME="$work" "$wm" >"$work/wm.log" 2>&1 &
  wmpid=$!
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; }
  deadline=60 until_true wm_ready || { tail -20 "$work/wm.log" >&2; fail "$wm did not start"; }
fi
# Every top-level window's creation, placement and mapping, as the server
# records them: a window that moves once shown is seen doing so, however
# briefly.
xev -root -event substructure >"$work/xev.log" 2>&1 &
xevpid=$!

"$program" >"$work/app.log" 2>&1 &
app=$!

# The window named exactly $1 (a regular expression), once it shows.
find_window() {
  timeout "$deadline" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}
title_of() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# The outer frame of a window, "x y width height", from the server: its own
# rectangle grown by the decoration the window manager says it put around it.
frame_of() {
  local id=$1 x y w h l=0 r=0 t=0 b=0 extents
  eval "$(xwininfo -id "$id" | awk '
    /Absolute upper-left X/ {print "x=" $NF}
    /Absolute upper-left Y/ {print "y=" $NF}
    /^ *Width/ {print "w=" $NF}
    /^ *Height/ {print "h=" $NF}')"
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Whether the window manager has framed window $1 (always, without one).
framed() { [ -z "$wm" ] || xprop -id "$1" _NET_FRAME_EXTENTS | grep ' = ' >/dev/null; }
# Whether the frames of windows $1 and $2 share their centre within a pixel.
centred() {
  local ax ay aw ah bx by bw bh dx dy
  read -r ax ay aw ah <<<"$(frame_of "$1")"
  read -r bx by bw bh <<<"$(frame_of "$2")"
  # Twice the centres, to stay in whole numbers.
  dx=$(((2 * ax + aw) - (2 * bx + bw)))
  dy=$(((2 * ay + ah) - (2 * by + bh)))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}
# The top-level window holding window $1: the window manager's frame, or
# the window itself without one.
top_level_of() {
  local id tree parent root
  id=$(printf '0x%x' "$1")
  while :; do
    tree=$(xwininfo -id "$id" -tree)
    parent=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
    root=$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
    [ "$parent" = "$root" ] && break
    id=$parent
  done
  echo "$id"
}
# The moves of top-level window $1 while mapped, from the server's record;
# fails if the record never saw it map.
moves_while_mapped() {
  awk -v w="window $1," '
    /^[A-Za-z]+ event,/ { type = $1; next }
    index($0, w) == 0 { next }
    type == "CreateNotify" || type == "ConfigureNotify" {
      match($0, /\(-?[0-9]+,-?[0-9]+\)/)
      pos = substr($0, RSTART, RLENGTH)
      if (type == "ConfigureNotify" && mapped && pos != at) print "moved from " at " to " pos
      at = pos
    }
    type == "MapNotify" { mapped = 1; seen = 1 }
    type == "UnmapNotify" { mapped = 0 }
    { type = "" }
    END { if (!seen) { print "never seen to map"; exit 1 } }' "$work/xev.log"
}
# Fails unless window $2 is centred on the main window by its frame, and was
# so from the moment it showed: it must not have moved since it mapped.
check_centred() {
  local what=$1 top moves
  until_true framed "$2" || fail "$what: the window manager did not frame it"
  until_true centred "$2" "$main" ||
    fail "$what: frame $(frame_of "$2") not centred on the main window's $(frame_of "$main")"
  top=$(top_level_of "$2")
  until_true grep -q "window $top, override" "$work/xev.log" || fail "$what: its mapping not recorded"
  moves=$(moves_while_mapped "$top") || fail "$what: $moves"
  [ -z "$moves" ] || fail "$what: it was not centred when it showed; $moves"
}
# Without a window manager the keyboard follows the pointer.
has_focus() { [ -z "$wm" ] || [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null; }
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_closed() {
  until_true not visible "$1" || fail "the window \"$1\" did not close"
}
# The main window's client area sits inside its 3-pixel border.
click_client() {
  local X Y
  eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print "X=" $NF} /Absolute upper-left Y/ {print "Y=" $NF}')"
  xdotool mousemove $((X + 3 + $1)) $((Y + 3 + $2)) click 1
}
click_icon() { click_client $(($1 + 11)) $((458 + 11)); }
question() { # answers the confirmation box that is up with key $2 after checking it ($1)
  local box
  box=$(find_window '^Confirmation$') || true
  [ -n "$box" ] || fail "$1: no question"
  [ "$(title_of "$box")" = "Confirmation" ] || fail "$1: question titled \"$(title_of "$box")\""
  check_centred "$1" "$box" "$main"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers "$2"
  wait_closed '^Confirmation$'
}

main=$(find_window '^ TOLVENAR \( Version 1\.0 , ') || true
[ -n "$main" ] || fail "the main window did not show"
caption=$(title_of "$main")
case "$caption" in
  " TOLVENAR ( Version 1.0 , "*" )") ;;
  *) fail "main window titled \"$caption\"" ;;
esac
xprop -id "$main" _NET_WM_ICON_NAME | grep -x '_NET_WM_ICON_NAME(UTF8_STRING) = "TOLVENAR 1.0"' >/dev/null ||
  fail "task-bar name: $(xprop -id "$main" _NET_WM_ICON_NAME)"
# Ready for the user once framed and given the keyboard.
until_true framed "$main" || fail "the main window was not framed"
until_true has_focus "$main" || fail "the main window did not get the keyboard"

# The sex list drops down right below its field (client 280, 112, 105 x 19),
# where the server has the main window: a window manager that framed it must
# not leave the program placing its lists as if it stood elsewhere.
read -r main_x main_y _ <<<"$(frame_of "$main")"
click_client 330 121
list=""
popup() {
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    [ "$id" = "$main" ] || list=$id
  done
  [ -n "$list" ]
}
until_true popup || fail "the sex list did not open"
read -r list_x list_y _ <<<"$(frame_of "$list")"
[ "$list_y" = $((main_y + 3 + 112 + 19)) ] && [ "${list_x}" -le $((main_x + 3 + 280)) ] &&
  [ "${list_x}" -ge $((main_x + 3 + 270)) ] ||
  fail "the sex list opened at $list_x,$list_y, not below its field"
xdotool key Escape
until_true not viewable "$list" || fail "the sex list did not close on Escape"

# The context-menu key, with nothing clicked yet.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key Menu
question "context-menu key at start" Escape

click_icon 322 # print
question "print question" alt+n

# Dragged by its surface, right of the icon row, then the quit question.
eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print "X=" $NF} /Absolute upper-left Y/ {print "Y=" $NF}')"
xdotool mousemove $((X + 3 + 10)) $((Y + 3 + 300)) mousedown 1 mousemove $((X + 20)) $((Y + 310)) \
  mousemove $((X - 90)) $((Y + 250)) mouseup 1
moved() {
  read -r moved_x moved_y _ <<<"$(frame_of "$main")"
  [ "$moved_x,$moved_y" = "$((X - 100 - 3)),$((Y - 50 - 3))" ]
}
until_true moved || fail "the drag moved the main window to $moved_x,$moved_y, not by (-100, -50)"
click_icon 558 # quit
question "quit question after a drag" alt+n

# The help window: its own title; Escape closes it; the keyboard is back on
# the main window (the context-menu key asks to quit again).
click_icon 478
help=$(find_window '^Aide de TOLVENAR$') || true
[ -n "$help" ] || fail "the help window did not open"
[ "$(title_of "$help")" = "Aide de TOLVENAR" ] || fail "help window titled \"$(title_of "$help")\""
check_centred "help window" "$help"
xdotool windowfocus --sync "$help" 2>/dev/null || true
xdotool key Escape
wait_closed '^Aide de TOLVENAR$'
until_true has_focus "$main" || fail "the keyboard did not come back to the main window"
xdotool mousemove $((moved_x + 400)) $((moved_y + 300))
xdotool key Menu
question "context-menu key after the help window" Escape

# F2: the analysis window opens on the screen, covering as little of the main
# window as any place the screen allows (on this 1280 x 1024 screen neither
# side has room for its 1,000 px sheet).
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key F2
analyse=$(find_window "^Analyse de l'intervalle QT\$") || true
[ -n "$analyse" ] || fail "F2 did not open the analysis window"
[ -z "$wm" ] || until_true framed "$analyse" || fail "the analysis window was not framed"
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
covered() { # of the main window $1..$4 by a window at $5,$6 of $7 x $8
  local w h
  w=$(($1 + $3 < $5 + $7 ? $1 + $3 : $5 + $7)); w=$((w - ($1 > $5 ? $1 : $5)))
  h=$(($2 + $4 < $6 + $8 ? $2 + $4 : $6 + $8)); h=$((h - ($2 > $6 ? $2 : $6)))
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] && echo $((w * h)) || echo 0
}
placed_least() {
  local mx my mw mh ax ay aw ah x y least now
  read -r mx my mw mh <<<"$(frame_of "$main")"
  read -r ax ay aw ah <<<"$(frame_of "$analyse")"
  [ "$ax" -ge 0 ] && [ "$ay" -ge 0 ] && [ $((ax + aw)) -le "$sw" ] && [ $((ay + ah)) -le "$sh" ] ||
    return 1
  now=$(covered "$mx" "$my" "$mw" "$mh" "$ax" "$ay" "$aw" "$ah")
  # Every place on the screen, 8 px apart (and the last), covers at least as much.
  least=$now
  for x in $(seq 0 8 $((sw - aw))) $((sw - aw)); do
    for y in $(seq 0 8 $((sh - ah))) $((sh - ah)); do
      c=$(covered "$mx" "$my" "$mw" "$mh" "$x" "$y" "$aw" "$ah")
      [ "$c" -lt "$least" ] && least=$c
    done
  done
  # Within the grid's step along the main window's height or width.
  [ "$now" -le $((least + 8 * (mw > mh ? mw : mh))) ] || {
    echo "covers $now px of the main window where $least would do" >&2
    return 1
  }
}
until_true placed_least ||
  fail "analysis window framed at $(frame_of "$analyse"), over the main window's $(frame_of "$main"), screen ${sw}x$sh"
# Escape, F2 and Ctrl+W in the analysis window close it; F2 in the main
# window opens it again where it was.
read -r ax ay _ <<<"$(frame_of "$analyse")"
for keys in Escape F2 ctrl+w; do
  xdotool windowfocus --sync "$analyse" 2>/dev/null || true
  until_true has_focus "$analyse" || fail "the analysis window did not take the keyboard"
  xdotool key --clearmodifiers "$keys"
  wait_closed "^Analyse de l'intervalle QT\$"
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  until_true has_focus "$main" || fail "the keyboard did not come back after $keys"
  xdotool key F2
  analyse=$(find_window "^Analyse de l'intervalle QT\$") || true
  [ -n "$analyse" ] || fail "F2 did not open the analysis window again after $keys"
  until_true test "$(frame_of "$analyse" | cut -d' ' -f1-2)" = "$ax $ay" ||
    fail "reopened after $keys at $(frame_of "$analyse"), not at $ax,$ay"
done
if [ -z "$wm" ]; then
  # No title bar to drag: its banner (here its title, under the 40 px
  # toolbar) moves it, as the help window's bar does.
  read -r ax ay _ <<<"$(frame_of "$analyse")"
  xdotool mousemove $((ax + 100)) $((ay + 56)) mousedown 1
  xdotool mousemove $((ax + 70)) $((ay + 86))
  xdotool mousemove $((ax + 40)) $((ay + 116)) mouseup 1
  until_true test "$(frame_of "$analyse" | cut -d' ' -f1-2)" = "$((ax - 60)) $((ay + 60))" ||
    fail "dragging the toolbar left the analysis window at $(frame_of "$analyse"), not at $((ax - 60)),$((ay + 60))"
fi
# Out of the way of the main window's icons; F2 again leaves it there.
moved_away() { [ "$(frame_of "$analyse" | cut -d' ' -f1-2)" != "$ax $ay" ]; }
xdotool windowmove "$analyse" $((sw - 60)) $((sh - 60))
until_true moved_away || fail "the analysis window could not be moved away"
read -r ax ay _ <<<"$(frame_of "$analyse")"
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key F2
until_true visible "^Analyse de l'intervalle QT\$" || fail "F2 again hid the analysis window"
[ "$(frame_of "$analyse" | cut -d' ' -f1-2)" = "$ax $ay" ] || fail "F2 again moved the analysis window"

kill -0 "$app" 2>/dev/null || fail "the program ended on \"Non\""
click_icon 558
box=$(find_window '^Confirmation$') || true
[ -n "$box" ] || fail "no quit question"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers alt+o
until_true not kill -0 "$app" || fail "the program did not end on \"Oui\""
status=0
wait "$app" || status=$?
app=""
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "PASS${wm:+ (with $wm)}: exact titles; the sex list below its field; questions and help centred on the main window from their first frame; context-menu key asks to quit; Escape closes the help window; the analysis window placed covering the main window least, closed by Escape, F2 and Ctrl+W, dragged without a window manager"
