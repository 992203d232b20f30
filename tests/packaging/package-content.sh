#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the package's control fields and content list, then unpacks it into a
# temporary root and runs both programs from there.
#   package-content.sh PACKAGE.deb VERSION HELP_LOCATION_CHECK
set -euo pipefail
# grep reads a pipe to its end (no -q): under pipefail, a writer cut off by
# an early exit would fail the check now and then, when the machine is busy.
deb=$1
version=$2
check=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(basename "$deb")" = "tolvenar_${version}_amd64.deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tolvenar ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
depends=$(field Depends)
# Computed from the binaries (shlibdeps), plus the fonts the windows draw with.
for dep in fonts-liberation2 'libc6 (>=' 'libqt6widgets6 (>=' \
           'libqt6gui6 (>=' 'libstdc++6 (>=' 'libpng16-16 (>='; do
  grep -qF "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(field Recommends)" = "qt6-translations-l10n, xdg-utils, qt6-image-formats-plugins" ] || fail "Recommends: $(field Recommends)"
description=$(field Description)
grep -q '^QT interval calculator' <<<"$description" || fail "synopsis: $description"
grep -q 'The user interface is in French' <<<"$description" || fail "English description"
grep -q "Calculateur de l'intervalle QT de l'électrocardiogramme" <<<"$description" ||
  fail "French description"

# Every file, with its owner and mode; directories aside.
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)
expected=$(sort <<'LIST'
-rwxr-xr-x root/root ./usr/bin/tolvenar
-rwxr-xr-x root/root ./usr/bin/tolvenar-calc
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/tolvenar/libtolvenar-analyse.so
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/tolvenar/libtolvenar-core.so
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/tolvenar/libtolvenar-ecg.so
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/tolvenar/libtolvenar-printing.so
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/tolvenar/libtolvenar-tracing.so
-rw-r--r-- root/root ./usr/lib/x86_64-linux-gnu/tolvenar/libtolvenar.so
-rw-r--r-- root/root ./usr/share/applications/org.example.Tolvenar.desktop
-rw-r--r-- root/root ./usr/share/doc/tolvenar/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tolvenar/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/22x22/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/24x24/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/512x512/apps/tolvenar.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/tolvenar.svg
-rw-r--r-- root/root ./usr/share/man/fr/man1/tolvenar-calc.1.gz
-rw-r--r-- root/root ./usr/share/man/fr/man1/tolvenar.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/tolvenar-calc.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/tolvenar.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/org.example.Tolvenar.metainfo.xml
-rw-r--r-- root/root ./usr/share/tolvenar/help/analyse.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/calculatrice.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/copier-imprimer-exporter.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/fenetre-principale.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/formules-qtc.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/formules-theoriques.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/index.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/remarques.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/resultats.html
-rw-r--r-- root/root ./usr/share/tolvenar/help/style.css
-rw-r--r-- root/root ./usr/share/tolvenar/help/trace.html
LIST
)
[ "$listing" = "$expected" ] || fail "content differs:
$(diff <(echo "$expected") <(echo "$listing") || true)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for program in tolvenar tolvenar-calc; do
  file -b "$root/usr/bin/$program" | grep ', stripped' >/dev/null || fail "$program is not stripped"
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
done
grep -q 'GPL-3.0-or-later' "$root/usr/share/doc/tolvenar/copyright" || fail "copyright licence"
# Each icon is the size its folder names.
for png in "$root"/usr/share/icons/hicolor/*x*/apps/tolvenar.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file -b "$png" | grep "PNG image data, ${size/x/ x }," >/dev/null || fail "$png: $(file -b "$png")"
done
# French pages for a French locale, English ones otherwise.
zcat "$root/usr/share/man/fr/man1/tolvenar.1.gz" | grep '^\.SH NOM' >/dev/null || fail "French manual page"
zcat "$root/usr/share/man/man1/tolvenar.1.gz" | grep '^\.SH NAME' >/dev/null || fail "English manual page"
zcat "$root/usr/share/doc/tolvenar/changelog.gz" | sed -n 1p | grep -F "tolvenar ($version)" >/dev/null ||
  fail "changelog version"

cd /
# Bazett: 440 / sqrt(60 / 72) = 481.995..., shown truncated.
calc=$("$root/usr/bin/tolvenar-calc" Féminin 72 440 400)
grep -qx $'EDITBAZETT\t481' <<<"$calc" || fail "unpacked tolvenar-calc: $calc"
# The unpacked program finds its help where the package put it.
cp "$check" "$root/usr/bin/help-location-check"
help=$(cd "$root" && pwd -P)/usr/share/tolvenar/help
"$root/usr/bin/help-location-check" | grep -x "index=$help/index.html" >/dev/null || fail "help location"
rm "$root/usr/bin/help-location-check"
# The window program writes a report from the command line, from its own
# unpacked files (pictures, fonts), for the same measures.
"$root/usr/bin/tolvenar" --exporter txt "$root/report.txt" F 72 440 400 ||
  fail "unpacked tolvenar --exporter"
grep -qE '^Formule de BAZETT +481 ms$' "$root/report.txt" || fail "report: $(cat "$root/report.txt")"
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/tolvenar" >"$root/run.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$root/run.log" >&2; fail "unpacked tolvenar ended with status $status"; }

echo "package fields, content and unpacked programs: all checks passed"
