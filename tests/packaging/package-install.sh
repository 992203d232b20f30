#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package with dpkg into a private root with a database of its
# own, checks that dpkg knows every file, then purges it and checks that
# nothing is left behind. fakeroot lets dpkg set root ownership without root.
#   package-install.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg fakeroot; do command -v "$tool" >/dev/null || fail "missing $tool"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
admin=$work/admin
mkdir -p "$root" "$admin/updates" "$admin/info" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_() {
  fakeroot dpkg --root="$root" --admindir="$admin" --force-depends --force-script-chrootless \
    --log=/dev/null "$@"
}

dpkg_ -i "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "dpkg -i"; }
status=$(dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' tolvenar)
[ "$status" = "install ok installed $(dpkg-deb -f "$deb" Version)" ] || fail "status: $status"
[ -x "$root/usr/bin/tolvenar" ] && [ -x "$root/usr/bin/tolvenar-calc" ] || fail "programs"
# dpkg owns every file on disk.
on_disk=$(cd "$root" && find . -type f | sed 's|^\.||' | sort)
owned=$(dpkg-query --admindir="$admin" -L tolvenar | sort)
missing=$(comm -23 <(echo "$on_disk") <(echo "$owned"))
[ -z "$missing" ] || fail "files dpkg does not list: $missing"

dpkg_ --purge tolvenar >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge"; }
left=$(cd "$root" && find . -mindepth 1 | sort)
[ -z "$left" ] || fail "left after purge: $left"
dpkg-query --admindir="$admin" -W tolvenar >/dev/null 2>&1 && fail "still known to dpkg"
echo "install into a private dpkg root and purge: all checks passed"
