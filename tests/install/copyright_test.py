#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an installed copyright file with Debian's own parser of the
machine-readable format and checks that it grants the GPL, version 3 or
later, for every file: the program, the help pages and the icons.

    copyright_test.py COPYRIGHT_FILE
"""
import sys

from debian import copyright as dep5

LICENCE = "GPL-3+"
# Paths of the source tree that the copyright must cover by name or pattern.
COVERED = ["app/main.cpp", "app/resources/help/index.html", "app/resources/icons/tickora.svg",
           "app/resources/tickora.1", "datelib/kalendo.cpp", "LICENSE"]


def main(path):
    with open(path, encoding="utf-8") as stream:
        parsed = dep5.Copyright(stream, strict=True)
    failures = []
    if parsed.header.upstream_name != "Tickora":
        failures.append(f"Upstream-Name is {parsed.header.upstream_name!r}")
    for paragraph in parsed.all_files_paragraphs():
        if paragraph.license.synopsis != LICENCE:
            failures.append(f"Files: {' '.join(paragraph.files)} has License: {paragraph.license.synopsis}")
    for name in COVERED:
        paragraph = parsed.find_files_paragraph(name)
        if paragraph is None or paragraph.license.synopsis != LICENCE:
            failures.append(f"{name} is not granted {LICENCE}")
    texts = [p for p in parsed.all_license_paragraphs() if p.license.synopsis == LICENCE]
    if not texts or "/usr/share/common-licenses/GPL-3" not in texts[0].license.text:
        failures.append(f"no License: {LICENCE} paragraph naming /usr/share/common-licenses/GPL-3")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
