#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up to the first paint of several probes, alternated in one run.

    bench/startup_alternated.py [--rounds N] LABEL=PROBE[,ARG] ...

Each round runs every probe once, in a random order, each a fresh process:
the time from just before the launch to the steady-clock reading the probe
writes once its first frame is painted (bench/FirstPaintProbe.h). Prints the
median, the quartiles and the median's ratio to the first probe's; for a
probe that writes "step NAME NANOSECONDS" lines on standard error
(bench_startup_probe steps), the median time from the launch to the end of
each step too. Runs
offscreen unless QT_QPA_PLATFORM is set. Pin it to one idle core
(taskset -c N) so that every probe sees the same machine.
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def run(command, env, steps=None):
    launched = time.monotonic_ns()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True)
    for line in done.stderr.decode(errors="replace").splitlines():
        words = line.split()
        if steps is not None and len(words) == 3 and words[0] == "step":
            steps.setdefault(words[1], []).append((int(words[2]) - launched) / 1e6)
    return (int(done.stdout.split()[0]) - launched) / 1e6


def main():
    args = sys.argv[1:]
    rounds = 21
    if args[:1] == ["--rounds"]:
        rounds = int(args[1])
        args = args[2:]
    probes = []
    for probe in args:
        label, _, command = probe.partition("=")
        probes.append((label, command.split(",")))
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    if "XDG_RUNTIME_DIR" not in env:
        env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="startup-")
    times = {label: [] for label, _ in probes}
    steps = {label: {} for label, _ in probes}
    for label, command in probes:  # once each, unmeasured: the files in the page cache
        run(command, env)
    for _ in range(rounds):
        order = probes[:]
        random.shuffle(order)
        for label, command in order:
            times[label].append(run(command, env, steps[label]))
    first = statistics.median(times[probes[0][0]])
    print(f"{'probe':<12} {'median ms':>10} {'q1':>7} {'q3':>7} {'ratio':>6}   ({rounds} rounds)")
    for label, _ in probes:
        q1, median, q3 = statistics.quantiles(times[label], n=4)
        median = statistics.median(times[label])
        print(f"{label:<12} {median:>10.1f} {q1:>7.1f} {q3:>7.1f} {median / first:>6.2f}")
    for label, _ in probes:
        if steps[label]:
            print(f"\n{label}: median ms from the launch to the end of each step")
            for name, values in steps[label].items():
                print(f"  {name:<16} {statistics.median(values):>7.1f}")
            print(f"  {'first paint':<16} {statistics.median(times[label]):>7.1f}")


if __name__ == "__main__":
    main()
