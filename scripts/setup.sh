#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the project needs, then configures and builds.
# Safe to run again: apt-get skips what is already there, the build is incremental.
#   scripts/setup.sh            build the program (build/)
#   scripts/setup.sh --asan     build with AddressSanitizer and UBSan (build-asan/)
# Further arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6dbus6
  libasound2-dev alsa-utils
  libx11-dev libx11-xcb-dev libxext-dev libxss-dev libxcb1-dev libxtst-dev
  libwayland-dev wayland-protocols
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox metacity xfwm4 dbus dbus-x11 xdotool x11-utils x11-apps x11-xserver-utils
  mutter kwin-wayland weston xwayland
  sox
  dbus-daemon tzdata
  dpkg-dev desktop-file-utils man-db python3-debian
  libical-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build_dir=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--asan" ]; then
  shift
  build_dir=build-asan
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DTICKORA_SANITIZE=ON -DTICKORA_BENCHMARKS=OFF)
fi
cmake -S . -B "$build_dir" "${cmake_args[@]}" "$@"
cmake --build "$build_dir" -j2
