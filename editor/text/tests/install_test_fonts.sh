#!/bin/sh
# Installs the controlled test font families into a build's Wine prefix:
# copies them into the prefix's font folder and registers every file in one
# registry import.
#   install_test_fonts.sh <winerun> <prefix> <arch> <font folder>
set -eu
winerun=$1 prefix=$2 arch=$3 fonts=$4
ls "$fonts"/*.ttf >/dev/null
reg="$fonts/fonts.reg"
{
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
  for f in "$fonts"/*.ttf; do
    printf '"%s (TrueType)"="%s"\r\n' "$(basename "$f" .ttf)" "$(basename "$f")"
  done
} >"$reg"
# The first run makes the prefix when it does not exist yet.
"$winerun" --prefix "$prefix" --arch "$arch" reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion' >/dev/null
cp "$fonts"/*.ttf "$prefix/drive_c/windows/Fonts/"
"$winerun" --prefix "$prefix" --arch "$arch" reg import "Z:$(echo "$reg" | tr / '\\\\')" >/dev/null
