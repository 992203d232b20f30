#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# with_cupsd.sh [--no-queue] COMMAND [ARGS...]
# Runs COMMAND against a private CUPS scheduler of its own (configuration,
# spool, logs and socket in a temporary folder) whose default queue uses the
# generic PDF driver and writes every job to a file; with --no-queue the
# scheduler has no queue at all. COMMAND sees:
#   CUPS_SERVER                   the scheduler's socket
#   TOLVENAR_TEST_PRINT_OUTPUT    the PDF file the queue writes
#   TOLVENAR_TEST_PAGE_LOG        the scheduler's page log
#   TOLVENAR_TEST_CUPSD_PID       the scheduler's process
# The scheduler is stopped by its PID afterwards; the exit status is COMMAND's.
set -euo pipefail
# grep reads a pipe to its end (no -q): under pipefail, a writer cut off by
# an early exit would fail the check now and then, when the machine is busy.
queue=yes
if [ "${1:-}" = --no-queue ]; then
  queue=no
  shift
fi

ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat; do
  [ -x "$tool" ] || { echo "missing $tool (Debian packages cups, cups-client)" >&2; exit 1; }
done
[ -r "$ppd" ] || { echo "missing $ppd (Debian package cups-filters)" >&2; exit 1; }

root=$(mktemp -d /tmp/tolvenar-cups.XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

mkdir -p "$root"/{conf/ppd,spool/tmp,logs,cache,state,out}
# Filters run as the scheduler's unprivileged user: let it write the output.
chmod 0755 "$root"
chmod 0777 "$root/out" "$root/spool/tmp"
socket="$root/cups.sock"

cat >"$root/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
PageLogFormat "%p|%j|%u|%{job-name}|%P|%C"
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$root/conf/cups-files.conf" <<CONF
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
AccessLog $root/logs/access_log
ErrorLog $root/logs/error_log
PageLog $root/logs/page_log
FileDevice Yes
CONF

/usr/sbin/cupsd -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" &
pid=$!

export CUPS_SERVER="$socket"
# lpstat -r exits 0 even when the scheduler is down: wait for its words.
for _ in $(seq 100); do
  if lpstat -r 2>/dev/null | grep "is running" >/dev/null; then break; fi
  kill -0 "$pid" 2>/dev/null || { cat "$root/logs/error_log" >&2 || true; exit 1; }
  sleep 0.1
done
lpstat -r | grep "is running" >/dev/null || { echo "private cupsd did not start" >&2; exit 1; }

output="$root/out/job.pdf"
# lpadmin warns that drivers are deprecated: show its words only on failure.
if [ $queue = yes ] && { ! said=$(lpadmin -p TolvenarPDF -E -v "file://$output" -P "$ppd" 2>&1) ||
   ! said=$(lpadmin -d TolvenarPDF 2>&1); }; then
  echo "lpadmin failed: $said" >&2
  exit 1
fi

export TOLVENAR_TEST_PRINT_OUTPUT="$output"
export TOLVENAR_TEST_PAGE_LOG="$root/logs/page_log"
export TOLVENAR_TEST_CUPSD_PID=$pid
set +e
"$@"
status=$?
set -e
if [ $status -ne 0 ] && [ -s "$root/logs/error_log" ]; then
  echo "--- cupsd error_log" >&2
  cat "$root/logs/error_log" >&2
fi
exit $status
