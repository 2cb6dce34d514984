#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of a build with cpack, and unpacks it as dpkg
# would lay it out under / into OUTPUT/root (the package itself stays in
# OUTPUT), so that tests can look at and run what a person installs.
#   make_and_unpack_package.sh CPACK CPACK_CONFIG OUTPUT
set -euo pipefail
cpack=$1 config=$2 output=$3

for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (package dpkg-dev)" >&2; exit 1; }
done
rm -rf "$output"
mkdir -p "$output"
"$cpack" --config "$config" -B "$output"
packages=("$output"/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { echo "expected one package in $output" >&2; exit 1; }
dpkg-deb --info "${packages[0]}"
dpkg-deb --extract "${packages[0]}" "$output/root"
