#!/usr/bin/env bash
# Sets everything up, builds, and starts the label editor under Wine.
# With a DISPLAY it shows real windows there; without one it starts its own
# virtual X display (Xvfb), runs the editor on it and prints how to look at it.
# Started again while its programs run, it starts the new one beside them on
# the same display and leaves them running.
# "./run.sh --library [/lib | /trn ...]" starts the label library program
# WxLib20 the same way instead, with the arguments that follow.
set -euo pipefail
program=Wxedit42
if [ "${1:-}" = "--library" ]; then
  program=WxLib20
  shift
fi
cd "$(dirname "$0")"
tools/setup-deps.sh
source tools/wx-env.sh
source tools/wine/wineenv.sh
arch=$(wx_test_arch)
# The programs only, in a build folder of their own: the test programs are
# ./test.sh's (build/<arch>).
build=build/run-$arch
wx_configure "$arch" "$build" -DWX_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
exe="$build/bin/$program.exe"
if [ ! -f "$exe" ]; then
  echo "Everything is built in $build/bin; $program.exe is not built yet."
  exit 0
fi

# Shown on an X display: see tools/run-program.sh. A second start while a
# program of this build runs joins it on its display and ends nothing.
exec tools/run-program.sh "$arch" "$build" "$program" "$@"
