#!/usr/bin/env bash
# as_user.sh COMMAND [ARGS...]: runs COMMAND as an unprivileged user, so that
# folder permissions apply (root writes anywhere). Without root it just runs it.
set -euo pipefail
if [ "$(id -u)" = 0 ]; then
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
fi
exec "$@"
