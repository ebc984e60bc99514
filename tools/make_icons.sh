#!/usr/bin/env bash
# Regenerates the artwork in icons/ from its SVG sources: the six images of the
# executable's icon group, the packaging icon and the .ico. Run by hand after
# changing a drawing; the build only reads the results.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/../icons"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# render <svg> <size> <png>: 8-bit RGBA whatever the picture, with no time
# stamps or other chunks that would change the bytes between runs.
render() {
  rsvg-convert -w "$2" -h "$2" "$1" -o "$tmp/raw.png"
  convert "$tmp/raw.png" -strip -depth 8 PNG32:"$3"
}

# At 16 pixels the general drawing's curve smears; that size has its own.
render icon-16.svg 16 16x16.png
for size in 32 48 64 128 256; do
  render icon.svg "$size" "${size}x${size}.png"
done
render icon.svg 512 icon.png

icotool -c -o icon.ico \
  -r 16x16.png -r 32x32.png -r 48x48.png -r 64x64.png -r 128x128.png -r 256x256.png
