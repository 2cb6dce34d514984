#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the program icon at the sizes the desktop's icon theme looks for,
# as PNG files beside this script (tickora-SIZE.png), which are installed into
# the hicolor theme with tickora.svg. The two small ones are the pixel-drawn
# window icons (tickora-16.xpm, tickora-32.xpm, from make_icons.py), the
# larger ones are tickora.svg rendered at that size.
#
# Needs rsvg-convert (package librsvg2-bin) and ImageMagick's convert (package
# imagemagick); the build needs neither, since the PNG files are kept.
set -euo pipefail
cd "$(dirname "$0")"

for size in 16 32; do
  convert "tickora-$size.xpm" -strip "png32:tickora-$size.png"
  echo "wrote tickora-$size.png"
done
for size in 22 24 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" tickora.svg --output "tickora-$size.png"
  echo "wrote tickora-$size.png"
done
