#!/usr/bin/env bash
# Fetches Debian's sqlite3 source package into the build cache and makes the
# single-file amalgamation (sqlite3.c, sqlite3.h) there; CMake compiles it for
# each architecture (platform/wxdb). Never writes into the checkout. Quick
# when the amalgamation is already there. Run as root on a fresh machine
# (deb-src entries and packages); needs gcc, make and tclsh.
set -euo pipefail

cache="${WX_CACHE:-$HOME/.cache/wxsuite}"
dest="$cache/sqlite3"
out="$dest/amalgamation"
[ -s "$out/sqlite3.c" ] && [ -s "$out/sqlite3.h" ] && exit 0

# Two set-ups at once (a run in one clone, the tests in another) share the
# cache: one makes the amalgamation, the other waits for it.
mkdir -p "$cache"
exec 9>"$cache/sqlite3.lock"
flock 9
[ -s "$out/sqlite3.c" ] && [ -s "$out/sqlite3.h" ] && exit 0

need_root() { [ "$(id -u)" = 0 ] || { echo "sqlite-source: run as root: $1" >&2; exit 1; }; }

# Source entries: Debian 12 keeps them in deb822 files; older machines in
# sources.list. Turn deb-src on next to each deb entry.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_root "enable deb-src"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    sed -n -E 's/^deb (.*)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/wx-deb-src.list
  fi
  source "$(dirname "$0")/apt-run.sh"
  apt_run update -q
fi

mkdir -p "$dest"
src=$(find "$dest" -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
if [ -z "$src" ]; then
  (cd "$dest" && apt-get source -q sqlite3 >/dev/null 2>"$dest/apt-source.log") || {
    # Downloads as root may warn about the sandbox user; the unpacked folder is what counts.
    true; }
  src=$(find "$dest" -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
  [ -n "$src" ] || { echo "sqlite-source: apt-get source sqlite3 failed (see $dest/apt-source.log)" >&2; exit 1; }
fi

# The amalgamation is made by the source tree's own tools (lemon, mkkeywordhash
# and Tcl scripts), built with the host compiler in a separate folder.
command -v tclsh >/dev/null || { echo "sqlite-source: tclsh missing (package tcl)" >&2; exit 1; }
bld="$dest/build"
rm -rf "$bld"
mkdir -p "$bld"
(cd "$bld" && "$src/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) || {
  echo "sqlite-source: building the amalgamation failed (logs in $bld)" >&2; exit 1; }
mkdir -p "$out.tmp"
cp "$bld/sqlite3.c" "$bld/sqlite3.h" "$out.tmp/"
rm -rf "$out"
mv "$out.tmp" "$out"
echo "sqlite-source: amalgamation in $out" >&2
