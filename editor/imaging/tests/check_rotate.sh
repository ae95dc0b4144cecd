#!/bin/sh
# Turns the source pictures the devices tests wrote with ImageMagick and
# checks that our quarter and half turns are the same pixel for pixel.
set -eu
dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for bits in 1 4 8 24; do
  for angle in 90 180 270; do
    src="$dir/rotate_src_$bits.bmp"
    ours="$dir/rotate_${angle}_$bits.bmp"
    [ -f "$src" ] && [ -f "$ours" ] || { echo "missing $src or $ours"; exit 1; }
    /usr/bin/convert "$src" -rotate "$angle" "$tmp/ref.png"
    diff=$(/usr/bin/compare -metric AE "$tmp/ref.png" "$ours" null: 2>&1) || true
    if [ "$diff" != "0" ]; then
      echo "$bits bits, $angle degrees: $diff pixels differ"
      status=1
    fi
  done
done
exit $status
