#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a layer includes a header of a layer above it.

    scripts/check-layers.py [ROOT]

The layers and what each may include (its own headers always):
    calc       nothing else, and no Qt header
    ecg        nothing else, and no Qt header (beside calc: neither includes
               the other)
    cli        calc, ecg
    resources  nothing else
    reports    calc, resources
    ui         calc, ecg, resources, reports, and of cli only the French
               messages of the ECG readers (cli/EcgMessages.h), written once
               for the command line and the window
    app        calc, ecg, resources, reports, ui, cli (the command-line
               export of a CSV reads it as tolvenar-calc does; tolvenar
               --grille)
tests/ and bench/ may include anything. A quoted include is looked up beside
the including file first, then from the root, as the compiler does with the
include paths the CMake targets set. Prints one line per offending include
and exits 1 when there is one, 0 otherwise.
"""

import os
import re
import sys

ALLOWED = {
    "calc": set(),
    "ecg": set(),
    "cli": {"calc", "ecg"},
    "resources": set(),
    "reports": {"calc", "resources"},
    "ui": {"calc", "ecg", "resources", "reports"},
    "app": {"calc", "ecg", "resources", "reports", "ui", "cli"},
}
# Single headers a layer may include from a layer it may not otherwise use.
ALLOWED_HEADERS = {
    "ui": {"cli/EcgMessages.h"},
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(root, path):
    rel = os.path.relpath(path, root)
    first = rel.split(os.sep)[0]
    return first if first in ALLOWED else None


def included_file(root, source, name):
    """The included header's path from the root, as the compiler finds it."""
    for base in (os.path.dirname(source), root):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/")
    # Not in the tree (a generated header): judge by the path as written.
    return name


def included_layer(root, source, name):
    first = included_file(root, source, name).split("/")[0]
    return first if first in ALLOWED else None


def check(root):
    faults = []
    for layer in ALLOWED:
        top = os.path.join(root, layer)
        for folder, _, files in os.walk(top):
            for file in sorted(files):
                if not file.endswith(SOURCE_SUFFIXES):
                    continue
                source = os.path.join(folder, file)
                shown = os.path.relpath(source, root)
                with open(source, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        kind, name = match.groups()
                        if kind == "<":
                            if layer in ("calc", "ecg") and re.match(r"Q[A-Za-z]*(/|$)", name):
                                faults.append(
                                    f"{shown}:{number}: {layer} includes Qt header <{name}>")
                            continue
                        target = included_layer(root, source, name)
                        if included_file(root, source, name) in ALLOWED_HEADERS.get(layer, ()):
                            continue
                        if target and target != layer and target not in ALLOWED[layer]:
                            faults.append(
                                f'{shown}:{number}: {layer} includes "{name}" of layer {target}')
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
