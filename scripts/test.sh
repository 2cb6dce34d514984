#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds, and runs every test: first the normal
# build, then the whole suite again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh -DTICKORA_WERROR=ON
ctest --test-dir build --output-on-failure -j2

scripts/setup.sh --asan -DTICKORA_WERROR=ON
# One test at a time here: the sanitized program is several times slower,
# and the desktop tests time real clicks on a real X server, which two
# sanitized programs side by side on two cores can starve. The desktop tests
# run under openbox and the Wayland desktops here; their rows for metacity
# and xfwm4 (the same program code under another window manager, more than
# half of this pass's time) ran in the first pass.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/sanitizers/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j1 -E 'metacity|xfwm4'
