#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the whole CTest suite in parallel several times in a row while busy
# processes load the same cores, and stops at the first failing run. A test
# that only passes on an idle machine shows up here.
#   scripts/repeat-suite.sh [-n runs] [-l load] [-c cores] [-j jobs] [-- ctest args]
#     -n  runs in a row (default 10)
#     -l  busy processes per core beside the suite (default 1; 0 = no load)
#     -c  cores the suite and the load share, a taskset list such as 6-14
#         (default: the cores this shell may run on)
#     -j  tests at once (default: one per core)
# The build tree must be built (scripts/setup.sh test). The failing run's log
# is kept in build/repeat-suite/; the logs of passing runs are removed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10
load=1
cores=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
jobs=""
while getopts "n:l:c:j:h" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    l) load=$OPTARG ;;
    c) cores=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '3,13s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
for v in "$runs" "$load"; do
  [[ $v =~ ^[0-9]+$ ]] || { echo "repeat-suite: not a count: $v" >&2; exit 2; }
done
[ -f build/CTestTestfile.cmake ] || { echo "repeat-suite: no build tree, run scripts/setup.sh test" >&2; exit 2; }

# Expand the list (6-8,10 -> 6 7 8 10) to pin one busy process to each core.
core_list=()
IFS=, read -ra parts <<<"$cores"
for part in "${parts[@]}"; do
  if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
    for ((c = BASH_REMATCH[1]; c <= BASH_REMATCH[2]; c++)); do core_list+=("$c"); done
  elif [[ $part =~ ^[0-9]+$ ]]; then
    core_list+=("$part")
  else
    echo "repeat-suite: not a core list: $cores" >&2
    exit 2
  fi
done
[ -n "$jobs" ] || jobs=${#core_list[@]}

busy=()
stop_load() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for core in "${core_list[@]}"; do
  for ((i = 0; i < load; i++)); do
    taskset -c "$core" bash -c 'while :; do :; done' &
    busy+=($!)
  done
done

logs=build/repeat-suite
mkdir -p "$logs"
echo "repeat-suite: $runs runs, ctest -j$jobs on cores $cores, $load busy process(es) per core"
passed=0
for ((run = 1; run <= runs; run++)); do
  log=$logs/run-$run.log
  start=$(date +%s)
  status=0
  (cd build && taskset -c "$cores" ctest --output-on-failure --parallel "$jobs" "$@") >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - start))
  if [ "$status" -ne 0 ]; then
    echo "run $run: FAILED after ${seconds} s, log kept in $log:"
    sed -n '/tests failed out of/,$p' "$log"
    break
  fi
  echo "run $run: passed in ${seconds} s: $(grep -m1 'tests passed' "$log" || true)"
  rm -f "$log"
  passed=$((passed + 1))
done
echo "repeat-suite: $passed of $runs runs passed in a row"
[ "$passed" -eq "$runs" ]
