#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a tolvenar-calc input of ROWS distinct rows drawn from the whole
# input domain (sex, heart rate 10-500, QT max and QT min 50-1000): a random
# sample without repeat, or with --walk a fixed stride through the domain
# (no repeat either, and no memory for a set of drawn rows: for files of
# tens of millions of rows).
#   bench/distinct_rows.py ROWS [--walk] > in.csv
import random
import sys

RATES, QTS = 491, 951
DOMAIN = 2 * RATES * QTS * QTS


def indexes(rows, walk):
    if not walk:
        random.seed(23)
        return random.sample(range(DOMAIN), rows)
    # 5^13 shares no factor with 2 * 3^2 * 317^2 * 491: k -> k * step mod DOMAIN
    # visits every row once before any repeats.
    step = 5 ** 13
    return (k * step % DOMAIN for k in range(rows))


def main():
    rows = int(sys.argv[1])
    if rows > DOMAIN:
        sys.exit("more rows than the domain holds")
    out = sys.stdout
    out.write("patient,sexe,frequence,qt_max,qt_min\n")
    chunk = []
    for n, i in enumerate(indexes(rows, "--walk" in sys.argv[2:])):
        i, qt_min = divmod(i, QTS)
        i, qt_max = divmod(i, QTS)
        sex, rate = divmod(i, RATES)
        chunk.append(f"{n},{'MF'[sex]},{rate + 10},{qt_max + 50},{qt_min + 50}\n")
        if len(chunk) == 100000:
            out.write("".join(chunk))
            chunk.clear()
    out.write("".join(chunk))


main()
