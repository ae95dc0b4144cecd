#!/usr/bin/env bash
# Sets everything up, builds, and runs all tests under Wine.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
source tools/wx-env.sh
source tools/wine/wineenv.sh

arch=$(wx_test_arch)
build=build/$arch
jobs=$(nproc)
echo "== build ($arch)"
wx_configure "$arch" "$build"
cmake --build "$build" -j "$jobs"

echo "== tests ($arch, under Wine)"
wx_wine_env "$arch" "$PWD/$build/wineprefix"
tools/wine/wineprefix.sh "$arch" "$WINEPREFIX"
rc=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 900 || rc=$?
wx_wine_server_down

if [ "$arch" != i686 ] && [ "${WX_SKIP_32BIT:-0}" != 1 ]; then
  echo "== build of the 32-bit product (i686, compile and link only)"
  wx_configure i686 build/i686 -DWX_BUILD_TESTS=OFF
  cmake --build build/i686 -j "$jobs" || rc=1
elif [ "$arch" = i686 ] && [ "${WX_SKIP_64BIT:-0}" != 1 ]; then
  # The code stays 64-bit clean where the tests run on the 32-bit build.
  echo "== build of the 64-bit product (x86_64, compile and link only)"
  wx_configure x86_64 build/x86_64 -DWX_BUILD_TESTS=OFF
  cmake --build build/x86_64 -j "$jobs" || rc=1
fi
exit $rc
