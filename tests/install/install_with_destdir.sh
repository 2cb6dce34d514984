#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build with `cmake --install` under its configured prefix, staged
# into a fresh DESTDIR as a packager stages it, so nothing lands on the
# machine itself. It installs the component tickora, which is every file, so
# that the build's own install_manifest.txt stays as a person's install left it.
#   install_with_destdir.sh CMAKE BUILD DESTDIR
set -euo pipefail
cmake=$1 build=$2 destdir=$3

rm -rf "$destdir"
DESTDIR=$destdir "$cmake" --install "$build" --component tickora
