#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed tree of Tickora under PREFIX, as cmake --install or the
# Debian package lays it out: every file it should hold and nothing else, the
# links, the program finding its libraries with nothing of the build around,
# the help pages as in the sources, the menu entry, icons and manual page as
# the desktop's own tools read them. With PACKAGE_DIR, also the package's
# control fields and that its programs are stripped.
#   installed_files_test.sh PREFIX SOURCE_DIR [PACKAGE_DIR]
set -uo pipefail
prefix=$(cd "$1" && pwd) source=$2 package_dir=${3:-}

failures=0
checks=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure
  checks=$((checks + 1))
  local description=$1
  shift
  local output
  if output=$("$@" 2>&1); then
    echo "ok: $description"
  else
    failures=$((failures + 1))
    echo "FAILED: $description"
    [ -n "$output" ] && printf '%s\n' "$output" | sed 's/^/    /'
  fi
}

# What the tree holds, besides the help pages: kind, path, and for a link
# where it points, for an icon its size.
expected=(
  "link    bin/tickora                               ../lib/tickora/tickora"
  "program lib/tickora/tickora"
  "library lib/tickora/libtickora_platform.so"
  "library lib/tickora/libkalendo.so"
  "library lib/tickora/libnoctiva.so"
  "library lib/tickora/libtapwire.so"
  "link    lib/tickora/tickora.hlp                   ../../share/tickora/tickora.hlp"
  "file    share/applications/tickora.desktop"
  "file    share/man/man1/tickora.1"
  "file    share/doc/tickora/copyright"
  "icon    share/icons/hicolor/16x16/apps/tickora.png   16"
  "icon    share/icons/hicolor/22x22/apps/tickora.png   22"
  "icon    share/icons/hicolor/24x24/apps/tickora.png   24"
  "icon    share/icons/hicolor/32x32/apps/tickora.png   32"
  "icon    share/icons/hicolor/48x48/apps/tickora.png   48"
  "icon    share/icons/hicolor/64x64/apps/tickora.png   64"
  "icon    share/icons/hicolor/128x128/apps/tickora.png 128"
  "icon    share/icons/hicolor/256x256/apps/tickora.png 256"
  "file    share/icons/hicolor/scalable/apps/tickora.svg"
)
help_folder=share/tickora/tickora.hlp

is_link_to() { [ -L "$prefix/$1" ] && [ "$(readlink "$prefix/$1")" = "$2" ] && [ -e "$prefix/$1" ]; }
is_executable_file() { [ -f "$prefix/$1" ] && [ ! -L "$prefix/$1" ] && [ -x "$prefix/$1" ]; }
is_plain_file() { [ -f "$prefix/$1" ] && [ ! -L "$prefix/$1" ] && [ ! -x "$prefix/$1" ]; }
runpath_is_origin() {
  local runpath
  runpath=$(readelf --dynamic "$prefix/$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = '$ORIGIN' ] || { echo "RUNPATH is '$runpath'"; return 1; }
}
png_size_is() {  # the width and height in the PNG header
  local size
  size=$(od -An -tu1 -j16 -N8 "$prefix/$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$(head -c 8 "$prefix/$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "not a PNG"; return 1; }
  [ "$size" = "$2x$2" ] || { echo "the picture is $size"; return 1; }
}

listed=()
for row in "${expected[@]}"; do
  read -r kind path detail <<<"$row"
  listed+=("$path")
  case $kind in
    link) check "$path links to $detail" is_link_to "$path" "$detail" ;;
    program)
      check "$path is an executable file" is_executable_file "$path"
      check "$path finds its libraries in its own folder" runpath_is_origin "$path" ;;
    library)
      check "$path is a file" is_plain_file "$path"
      check "$path finds its libraries in its own folder" runpath_is_origin "$path" ;;
    file) check "$path is a file" is_plain_file "$path" ;;
    icon)
      check "$path is a file" is_plain_file "$path"
      check "$path is a $detail x $detail PNG picture" png_size_is "$path" "$detail" ;;
  esac
done

nothing_else() {
  local extra
  extra=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | grep -v "^$help_folder/" |
    grep -vxF -f <(printf '%s\n' "${listed[@]}"))
  [ -z "$extra" ] || { echo "$extra"; return 1; }
}
check "the tree holds nothing else" nothing_else
check "the help pages beside the program are those of the sources" \
  diff -r "$source/app/resources/help" "$prefix/lib/tickora/tickora.hlp/"

# Started through the link in PATH with no display, the program gets as far
# as looking for one, so the loader found all of its libraries.
starts_without_the_build() {
  local output status
  output=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH -u QT_QPA_PLATFORM \
    PATH="$prefix/bin:/usr/bin:/bin" tickora 2>&1)
  status=$?
  [ $status -eq 1 ] && [[ $output == *"no X display"* ]] || { echo "exit status $status: $output"; return 1; }
}
check "tickora in PATH starts the installed program" starts_without_the_build

entry=$prefix/share/applications/tickora.desktop
desktop_entry_valid() {
  local output
  output=$(desktop-file-validate "$entry" 2>&1) && [ -z "$output" ] || { echo "$output"; return 1; }
}
entry_key() { sed -n "s/^$1=//p" "$entry"; }
command_installed() { [ -x "$prefix/bin/$(entry_key Exec | cut -d' ' -f1)" ]; }
icon_installed() { [ -f "$prefix/share/icons/hicolor/scalable/apps/$(entry_key Icon).svg" ]; }
check "the copyright file is machine-readable and grants the GPL-3+ for every file" \
  "$source/tests/install/copyright_test.py" "$prefix/share/doc/tickora/copyright"

check "the menu entry passes desktop-file-validate" desktop_entry_valid
check "the menu entry's command is the installed bin/tickora" command_installed
check "the menu entry's icon is the installed one" icon_installed

manual_clean() {
  local output
  output=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$prefix/share/man/man1/tickora.1" 2>&1) && [ -z "$output" ] ||
    { echo "$output"; return 1; }
}
manual_found() { [ "$(MANPATH="$prefix/share/man" man -w tickora)" = "$prefix/share/man/man1/tickora.1" ]; }
check "the manual page formats without warnings" manual_clean
check "man finds the manual page" manual_found

if [ -n "$package_dir" ]; then
  package=$(ls "$package_dir"/*.deb)
  depends_on() {
    local depends
    depends=$(dpkg-deb --field "$package" Depends)
    for name in "$@"; do
      [[ ", $depends," == *", $name "* || ", $depends," == *", $name,"* ]] || { echo "no $name in: $depends"; return 1; }
    done
  }
  field_is() { [ "$(dpkg-deb --field "$package" "$1")" = "$2" ]; }
  stripped() {
    local file
    for file in "$prefix"/lib/tickora/*; do
      [ -L "$file" ] && continue
      ! readelf --section-headers "$file" | grep -q '\.debug_info' || { echo "$file has debugging information"; return 1; }
    done
  }
  check "the package depends on the libraries' packages" \
    depends_on libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libasound2 libx11-6 libxss1 \
      libwayland-client0
  only_under_usr() {
    local outside
    outside=$(dpkg-deb --contents "$package" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/')
    [ -z "$outside" ] || { echo "$outside"; return 1; }
  }
  check "the package holds nothing outside /usr" only_under_usr
  holds_copyright() {
    dpkg-deb --contents "$package" | awk '{ print $6 }' | grep -qx './usr/share/doc/tickora/copyright'
  }
  check "the package holds its copyright file (dpkg-deb -c)" holds_copyright
  check "the package is named tickora" field_is Package tickora
  check "the package is for this machine" field_is Architecture "$(dpkg --print-architecture)"
  check "the package recommends xdg-utils, which opens the help pages" field_is Recommends xdg-utils
  check "the package's programs and libraries are stripped" stripped
fi

echo "$((checks - failures)) passed, $failures failed"
[ $failures -eq 0 ]
