#!/usr/bin/env bash
# Sets everything up, builds, and starts the label editor under Wine.
# With a DISPLAY it shows real windows there; without one it starts its own
# virtual X display (Xvfb), runs the editor on it and prints how to look at it.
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

prefix="$PWD/$build/wineprefix"
xvfb_pid=
peer_dir="$PWD/$build/peer"
peer_owned=
stop_session() {
  # The printer peer this session started ends with it.
  if [ -n "$peer_owned" ]; then
    /usr/bin/python3 xfer/tests/printer_peer.py stop --state-dir "$peer_dir" >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb_pid" ]; then
    # The programs of the display's prefix go first, then the display.
    (wx_wine_env "$arch" "$prefix-x"; wx_wine_server_down)
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_session EXIT

# The Wine desktop of the display: the size of run.sh's own display, a
# window of 1024 x 768 on a display it is given.
screen=1280x1024
desktop=1024x768
if [ -z "${DISPLAY:-}" ]; then
  desktop=$screen
  if ! command -v Xvfb >/dev/null; then
    echo "run.sh: there is no DISPLAY and Xvfb is not installed (package xvfb); cannot show the editor." >&2
    exit 1
  fi
  # The first free display number from 90 on.
  n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  log=$(mktemp /tmp/wx-xvfb.XXXXXX)
  Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp >"$log" 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$xvfb_pid" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X$n" ]; then
    echo "run.sh: there is no DISPLAY and Xvfb could not start display :$n:" >&2
    sed 's/^/  /' "$log" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  export DISPLAY=":$n"
  # A Wine desktop left from an earlier display would not draw on this one.
  (wx_wine_env "$arch" "$prefix-x"; wx_wine_server_down)
  echo "$program runs on the virtual display $DISPLAY (Xvfb, pid $xvfb_pid); the display ends when $program ends."
  echo "Screenshot: DISPLAY=$DISPLAY import -window root /tmp/$program.png"
fi

(
  wx_wine_env "$arch" "$prefix-x"
  tools/wine/wineprefix.sh "$arch" "$prefix-x" --display
  if ! grep -q "^\"Default\"=\"$desktop\"" "$prefix-x/user.reg" 2>/dev/null; then
    "$WX_WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f </dev/null >/dev/null 2>&1
    wx_wine_server_down
  fi
)

# The printer peer: the printer side of the transfer printer's port, for
# the session (a second start while the first runs shares the first one's).
peer_port=
if [ -f "$peer_dir/peer.info" ] && kill -0 "$(sed -n 's/^pid=//p' "$peer_dir/peer.info")" 2>/dev/null; then
  peer_port=$(sed -n 's/^data=//p' "$peer_dir/peer.info")
elif /usr/bin/python3 xfer/tests/printer_peer.py start --state-dir "$peer_dir" --lifetime 604800 >/dev/null; then
  peer_owned=1
  peer_port=$(sed -n 's/^data=//p' "$peer_dir/peer.info")
else
  echo "run.sh: the printer peer did not start; transfers to the transfer printer will fail." >&2
fi

# What the suite's installation puts on a user's machine, in the display's
# prefix: the printers (the file printer, the label printers with the first
# one the default, the transfer printer on the peer's port; every job
# printed on them becomes a new PostScript file in the prints folder), the
# two-dimensional encoder control, and the ready-made labels and clip art.
prints="$PWD/$build/prints"
tools/wine/run-setup.sh "$arch" "$prefix" "$build/bin" "$prints" --display \
  ${peer_port:+--endpoint "tcp:127.0.0.1:$peer_port"} || true
echo "Prints go to $prints (one PostScript file per job)."
[ -n "$peer_port" ] && echo "The transfer printer \"Wexly RK-230S\" talks to the printer peer on port $peer_port."

status=0
tools/wine/winerun --prefix "$prefix" --arch "$arch" --display "$exe" "$@" || status=$?
exit $status
