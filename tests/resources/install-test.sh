#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that the result is usable
# as a desktop program: the two programs run, the help sits where the
# installed program looks for it (asked of a helper copied beside them, which
# uses the same lookup), and the menu entry and icons are in place.
#   install-test.sh BUILD_DIR HELP_LOCATION_CHECK
set -euo pipefail
# grep reads a pipe to its end (no -q): under pipefail, a writer cut off by
# an early exit would fail the check now and then, when the machine is busy.
build=$1
check=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 ||
  { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"

for f in bin/tolvenar bin/tolvenar-calc; do
  [ -x "$prefix/$f" ] || fail "$f not installed"
done
for f in share/applications/org.example.Tolvenar.desktop \
         share/icons/hicolor/scalable/apps/tolvenar.svg \
         share/icons/hicolor/32x32/apps/tolvenar.png; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
# The PNG is 32 x 32 (width and height in the IHDR chunk).
size=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/32x32/apps/tolvenar.png" | tr -s ' ')
[ "$size" = " 0 0 0 32 0 0 0 32" ] || fail "icon PNG is not 32 x 32 ($size)"
grep -qx 'Exec=tolvenar' "$prefix/share/applications/org.example.Tolvenar.desktop" || fail "Exec line"

# Run everything from an unrelated working directory: the desktop menu does.
cd /

cp "$check" "$prefix/bin/help-location-check"
out=$("$prefix/bin/help-location-check")
help=$(cd "$prefix" && pwd -P)/share/tolvenar/help
echo "$out" | grep -x "index=$help/index.html" >/dev/null || fail "index path: $out"
echo "$out" | grep -x "context0=$help/fenetre-principale.html" >/dev/null || fail "context 0 path: $out"
for page in index.html fenetre-principale.html style.css; do
  [ -s "$help/$page" ] || fail "help page $page not installed"
done
rm "$prefix/bin/help-location-check"

calc=$("$prefix/bin/tolvenar-calc" Masculin 75 420 380)
echo "$calc" | grep -x $'EDITBAZETT\t469' >/dev/null || fail "installed tolvenar-calc: $calc"

# The libraries opened on first use are found in the installed private
# folder, off the public library path: the message of an unreadable file
# comes from the ECG readers and from the picture loader.
private=$(find "$prefix" -name libtolvenar-core.so -printf '%h')
for lib in libtolvenar-ecg.so libtolvenar-tracing.so libtolvenar-printing.so; do
  [ -s "$private/$lib" ] || fail "$lib not installed beside libtolvenar-core.so"
  [ ! -e "$prefix/lib/$lib" ] || fail "$lib on the public library path"
done
status=0
ecg=$("$prefix/bin/tolvenar-calc" --ecg /absent.csv 2>&1) || status=$?
[ "$status" = 1 ] && grep -F "'/absent.csv' : impossible de lire le fichier" <<<"$ecg" >/dev/null ||
  fail "installed tolvenar-calc --ecg ($status): $ecg"
status=0
grid=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/tolvenar" --grille /absent.png 2>&1) || status=$?
[ "$status" = 1 ] && grep -Fx "tolvenar : /absent.png : Le fichier n’existe pas." <<<"$grid" >/dev/null ||
  fail "installed tolvenar --grille ($status): $grid"
# Without them, a French message says which part cannot be opened.
mkdir "$prefix/aside"
mv "$private/libtolvenar-ecg.so" "$private/libtolvenar-tracing.so" "$prefix/aside/"
status=0
ecg=$("$prefix/bin/tolvenar-calc" --ecg /absent.csv 2>&1) || status=$?
[ "$status" = 1 ] && grep -F "tolvenar-calc : impossible de charger les lecteurs d'ECG : " <<<"$ecg" >/dev/null ||
  fail "tolvenar-calc --ecg without its library ($status): $ecg"
status=0
grid=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/tolvenar" --grille /absent.png 2>&1) || status=$?
[ "$status" = 1 ] &&
  grep -F "tolvenar : Impossible de charger la mesure sur le tracé : " <<<"$grid" >/dev/null ||
  fail "tolvenar --grille without its library ($status): $grid"
mv "$prefix/aside/"* "$private/"

# The window program starts and keeps running until stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/tolvenar" > /dev/null 2>&1 || status=$?
[ "$status" = 124 ] || fail "installed tolvenar ended on its own with status $status"

echo "install into a temporary prefix: all checks passed"
