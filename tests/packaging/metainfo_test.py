#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The AppStream metadata: appstreamcli validates it offline, its id names the
desktop entry that is installed, its licences are the project's, it speaks
French and English, and its newest release is the project's version.

    metainfo_test.py METAINFO DESKTOP_FILE VERSION
"""

import os
import subprocess
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def main():
    metainfo, desktop, version = sys.argv[1:4]
    failures = []
    check = subprocess.run(["appstreamcli", "validate", "--no-net", "--explain", metainfo],
                           capture_output=True, text=True)
    if check.returncode != 0:
        failures.append("appstreamcli validate --no-net:\n" + check.stdout + check.stderr)

    root = ET.parse(metainfo).getroot()
    cid = root.findtext("id")
    if os.path.basename(metainfo) != f"{cid}.metainfo.xml":
        failures.append(f"file name {os.path.basename(metainfo)} does not match id {cid}")
    if os.path.basename(desktop) != f"{cid}.desktop":
        failures.append(f"desktop entry {os.path.basename(desktop)} does not match id {cid}")
    if root.findtext("launchable[@type='desktop-id']") != f"{cid}.desktop":
        failures.append("launchable does not name the desktop entry")
    if root.findtext("project_license") != "GPL-3.0-or-later":
        failures.append(f"project_license {root.findtext('project_license')}")
    for tag in ("name", "summary"):
        langs = {e.get(LANG) for e in root.findall(tag)}
        if langs != {None, "fr"}:
            failures.append(f"{tag} languages {langs}")
    description_langs = {p.get(LANG) for p in root.findall("description/p")}
    if description_langs != {None, "fr"}:
        failures.append(f"description languages {description_langs}")
    categories = {c.text for c in root.findall("categories/category")}
    if not {"Science", "MedicalSoftware"} <= categories:
        failures.append(f"categories {categories}")
    if root.find("screenshots/screenshot/image") is None:
        failures.append("no screenshot")
    if root.find("content_rating") is None:
        failures.append("no content rating")
    if not (root.findtext("url[@type='help']") or "").startswith("https://"):
        failures.append("no help link")
    # A Qt program says so to the menus that group by toolkit.
    with open(desktop, encoding="utf-8") as entry:
        categories_line = next((l for l in entry if l.startswith("Categories=")), "")
    if "Qt" not in categories_line.strip().removeprefix("Categories=").split(";"):
        failures.append(f"desktop entry categories: {categories_line.strip()}")
    releases = [r.get("version") for r in root.findall("releases/release")]
    if not releases or releases[0] != version:
        failures.append(f"newest release {releases[:1]}, project version {version}")

    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
