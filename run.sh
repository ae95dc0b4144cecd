#!/usr/bin/env bash
# Sets everything up, builds, and starts the label editor under Wine.
# With a DISPLAY it shows real windows; without one it runs headless.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
source tools/wx-env.sh
arch=$(wx_test_arch)
build=build/$arch
wx_configure "$arch" "$build"
cmake --build "$build" -j "$(nproc)"
exe="$build/bin/Wxedit42.exe"
if [ ! -f "$exe" ]; then
  echo "Everything is built in $build/bin; the label editor (Wxedit42.exe) is not built yet."
  exit 0
fi
opts=()
[ -n "${DISPLAY:-}" ] && opts=(--display)
exec tools/wine/winerun --prefix "$PWD/$build/wineprefix" --arch "$arch" "${opts[@]}" "$exe" "$@"
