#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# as_user.sh PROGRAM [ARGS...]: runs PROGRAM as an unprivileged user, so that
# folder permissions apply (root writes anywhere). Without root it just runs it.
set -euo pipefail
[ "$(id -u)" = 0 ] || exec "$@"

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
program=$1
shift
if as_nobody test -x "$program"; then
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$program" "$@"
fi
# The build tree is out of the user's reach (a checkout under /root, say):
# run a copy from a folder it can read.
copy=$(mktemp -d /tmp/tolvenar-as-user.XXXXXX)
trap 'rm -rf "$copy"' EXIT
chmod 0755 "$copy"
cp "$program" "$copy/"
# The program's private libraries go beside the copy, for the same reason.
ldd "$program" | awk '$3 ~ /libtolvenar/ { print $3 }' | xargs -r cp -t "$copy/"
cd "$copy"
LD_LIBRARY_PATH="$copy" as_nobody "$copy/$(basename "$program")" "$@"
