#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The manual pages: groff finds nothing to warn about, man renders them with
no message, every option that a program's --help names is described in the
OPTIONS section of its page, every column that tolvenar-calc writes is in its
page, and the pages carry the programs' version.

    manpages_test.py MAN_DIR TOLVENAR TOLVENAR_CALC VERSION [en]

The French pages by default; with "en", the English pages, whose headings
are English.
"""

import os
import re
import subprocess
import sys
import tempfile

OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, file=sys.stderr)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def rendered(page):
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", MANWIDTH="200", MAN_KEEP_FORMATTING="")
    result = run(["man", "-l", "-Tutf8", page], env=env)
    if result.returncode != 0 or result.stderr.strip():
        fail(f"man -l {os.path.basename(page)}: status {result.returncode}: {result.stderr.strip()}")
    # Drop the bold and underline overstrikes man leaves for a terminal.
    return re.sub(r".\x08", "", result.stdout)


def section(text, name):
    match = re.search(rf"^{name}\n(.*?)(?=^\S)", text, re.S | re.M)
    return match.group(1) if match else ""


def main():
    man_dir, tolvenar, calc, version = sys.argv[1:5]
    english = sys.argv[5:6] == ["en"]
    columns_heading = "CSV COLUMNS" if english else "COLONNES CSV"
    headings = (("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES")
                if english else
                ("NOM", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CODE DE RETOUR", "EXEMPLES"))
    programs = {"tolvenar": tolvenar, "tolvenar-calc": calc}
    texts = {}
    for name, program in programs.items():
        page = os.path.join(man_dir, name + ".1")
        groff = run(["groff", "-man", "-ww", "-z", page])
        if groff.returncode != 0 or groff.stderr.strip():
            fail(f"groff -ww -z {name}.1: {groff.stderr.strip()}")
        text = rendered(page)
        texts[name] = text
        if f"Tolvenar {version}" not in text:
            fail(f"{name}.1 does not carry version {version}")

        help_text = run([program, "--help"], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                        timeout=20)
        if help_text.returncode != 0:
            fail(f"{name} --help: status {help_text.returncode}")
        options = sorted(set(OPTION.findall(help_text.stdout)))
        if "--help" not in options or "--version" not in options:
            fail(f"{name} --help names {options}: not read right")
        described = section(text, "OPTIONS")
        for option in options:
            if not re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", described):
                fail(f"{name}: option {option} of --help is not in the OPTIONS section of {name}.1")

        got = run([program, "--version"], timeout=20).stdout.strip()
        if got != f"{name} {version}":
            fail(f"{name} --version: {got!r}")

    # The columns tolvenar-calc writes for a header-only file.
    header = run([calc, "--csv"], input="sexe,frequence,qt_max,qt_min\n").stdout.strip()
    columns = header.split(",")
    if len(columns) != 4 + 40 + 1:
        fail(f"tolvenar-calc wrote {len(columns)} columns: {header}")
    listed = section(texts["tolvenar-calc"], columns_heading)
    for column in columns:
        if not re.search(rf"(?<!\w){re.escape(column)}(?!\w)", listed):
            fail(f"column {column} is not in {columns_heading} of tolvenar-calc.1")
    # ... and in the order it writes them.
    positions = [m.start() for c in columns[4:] for m in [re.search(rf"(?<!\w){c}(?!\w)", listed)] if m]
    if positions != sorted(positions):
        fail(f"{columns_heading} lists the result columns out of order")

    for name in programs:
        for heading in headings:
            if not re.search(rf"^{heading}$", texts[name], re.M):
                fail(f"{name}.1 has no {heading} section")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
