#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and CMake file of the tree names its licence in an
# SPDX line at its top (the first line, or the second after a #! line), and
# LICENSE is the GNU GPL version 3 as Debian ships it.
#   licence_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
tag='SPDX-License-Identifier: GPL-3.0-or-later'

# The tracked files in a checkout; every file of the tree in an unpacked copy.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files)
else
  files=$(find . -path ./build\* -prune -o -type f -print | sed 's|^\./||')
fi

checked=0
missing=()
while IFS= read -r file; do
  case $file in
    *.cpp | *.h | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | .ci/run) ;;
    *) continue ;;
  esac
  [ -f "$file" ] || continue
  checked=$((checked + 1))
  head -n 2 "$file" | grep -qF "$tag" || missing+=("$file")
done <<<"$files"

failures=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAILED: without '$tag' in their first lines:"
  printf '    %s\n' "${missing[@]}"
  failures=$((failures + 1))
fi
[ "$checked" -gt 100 ] || { echo "FAILED: only $checked sources found"; failures=$((failures + 1)); }
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s LICENSE /usr/share/common-licenses/GPL-3 || { echo "FAILED: LICENSE is not the GPL-3 text"; failures=$((failures + 1)); }
else
  grep -q 'GNU GENERAL PUBLIC LICENSE' LICENSE && grep -q 'Version 3, 29 June 2007' LICENSE ||
    { echo "FAILED: LICENSE is not the GPL-3 text"; failures=$((failures + 1)); }
fi
echo "$checked sources checked"
[ $failures -eq 0 ]
