#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine (as root).
# Quick when everything is already there.
set -euo pipefail

PKGS=(
  cmake ninja-build ccache git python3 file
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-tools libwine-dev googletest
  wine wine64 wine32:i386
  xvfb xauth imagemagick
  fonts-liberation fonts-liberation2 fonts-ipafont-gothic fonts-ipafont-mincho fonts-wine
  locales python3-olefile
)
# Modules add the packages their tests need (independent decoders, peers) here.
[ -f "$(dirname "$0")/extra-packages.txt" ] && \
  while read -r p; do case "$p" in ''|\#*) ;; *) PKGS+=("$p") ;; esac; done <"$(dirname "$0")/extra-packages.txt"

# The tests install a JavaScript reader from the npm registry. A machine whose
# Node.js comes from elsewhere brings its own npm; Debian's needs its package.
command -v npm >/dev/null || PKGS+=(npm)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  if [ "$(id -u)" != 0 ]; then echo "setup: run as root to install packages" >&2; exit 1; fi
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  export DEBIAN_FRONTEND=noninteractive
  source "$(dirname "$0")/apt-run.sh"
  apt_run update -q
  apt_run install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes the ANSI code page from the Unix locale: 1252 from en_US, 932 from ja_JP.
if ! locale -a 2>/dev/null | grep -qx 'en_US.utf8' || ! locale -a 2>/dev/null | grep -qx 'ja_JP.utf8'; then
  [ "$(id -u)" = 0 ] || { echo "setup: run as root to generate locales" >&2; exit 1; }
  for l in 'en_US.UTF-8 UTF-8' 'ja_JP.UTF-8 UTF-8'; do
    grep -qx "$l" /etc/locale.gen 2>/dev/null || echo "$l" >>/etc/locale.gen
  done
  locale-gen >/dev/null
fi

# SQLite, the database engine behind platform/wxdb: Debian's source package,
# made into the amalgamation in the build cache (quick when already there).
"$(dirname "$0")/sqlite-source.sh"
