#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The batch's progress line: on standard error when it is a terminal (a
pseudo-terminal here), wiped at the end; never in a file.

    progress_pty.py TOLVENAR
"""

import os
import pty
import subprocess
import sys
import tempfile

program = sys.argv[1]
failures = []

with tempfile.TemporaryDirectory() as top:
    folder = os.path.join(top, "out")
    os.mkdir(folder)
    rows = os.path.join(top, "rows.csv")
    with open(rows, "w", encoding="utf-8") as f:
        f.write("patient,sexe,frequence,qt_max,qt_min\n")
        for i in range(3):
            f.write(f"p{i},F,{70 + i},420,380\n")
    command = [program, "--exporter", "txt", folder, "--csv", rows]

    # Standard error a terminal: the line shows, then is wiped.
    leader, follower = pty.openpty()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=follower)
    os.close(follower)
    seen = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # EIO once the child has closed the terminal
            break
        if not chunk:
            break
        seen += chunk
    os.close(leader)
    status = child.wait()
    text = seen.decode("utf-8")
    if status != 0:
        failures.append(f"status {status} on a terminal: {text!r}")
    if "\r\x1b[Ktolvenar : 1/3 lignes, " not in text:
        failures.append(f"no progress line on the terminal: {text!r}")
    if not text.endswith("\r\x1b[K"):
        failures.append(f"progress line left on the terminal: {text!r}")
    if sorted(os.listdir(folder)) != ["p0.txt", "p1.txt", "p2.txt"]:
        failures.append(f"reports: {sorted(os.listdir(folder))}")

    # Standard error a file or a pipe: not a byte of it.
    for target in ("file", "pipe"):
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        if target == "file":
            with open(os.path.join(top, "err"), "w+b") as err:
                status = subprocess.call(command, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err)
                err.seek(0)
                said = err.read()
        else:
            done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, check=False)
            status, said = done.returncode, done.stderr
        if status != 0 or said != b"":
            failures.append(f"standard error a {target}: status {status}, {said!r}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
