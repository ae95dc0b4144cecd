#!/usr/bin/env bash
# run-program.sh ARCH BUILD PROGRAM [ARGS...]
# Starts PROGRAM (Wxedit42 or WxLib20) of BUILD/bin under Wine on an X display,
# the way ./run.sh does once it has built: in the display prefix
# BUILD/wineprefix-x (WX_RUN_PREFIX replaces BUILD/wineprefix), with the
# label printers and, for the editor, the ready-made labels.
#
# With a DISPLAY it shows real windows there; without one it starts its own
# virtual X display (Xvfb). The display and the prefix are shared: while a
# program started by this script runs, a second start joins it, on the same
# display and in the same Wine session, and leaves the running programs
# alone. The script that started the display ends it (with the programs
# still in its prefix) only once every program started beside its own has
# ended, so starting the label library next to an editor with unsaved labels
# loses nothing.
set -euo pipefail
arch=$1 build=$2 program=$3
shift 3
cd "$(dirname "$0")/.."
source tools/wine/wineenv.sh
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
exe="$build/bin/$program.exe"
prefix="${WX_RUN_PREFIX:-$build/wineprefix}"
# The session record: "pid display" of the script that owns the display.
session="$prefix-x.session"
joiners="$session.d"
peer_dir="$build/peer"
peer_owned=

session_owner() {
  local pid display
  [ -f "$session" ] || return 1
  read -r pid display <"$session" || return 1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  grep -q run-program.sh "/proc/$pid/cmdline" 2>/dev/null || return 1
  echo "$display"
}

# Waits until no program that joined this session runs any more.
wait_for_joiners() {
  local announced= f
  while :; do
    local alive=
    for f in "$joiners"/*; do
      [ -e "$f" ] || continue
      if kill -0 "${f##*/}" 2>/dev/null; then alive=1; else rm -f "$f"; fi
    done
    [ -z "$alive" ] && return 0
    if [ -z "$announced" ]; then
      echo "$program has ended; the display stays until the programs started beside it end."
      announced=1
    fi
    sleep 1
  done
}

if running_display=$(session_owner); then
  # Join the running session: its display, its Wine desktop, its server.
  if [ -n "${DISPLAY:-}" ] && [ "$DISPLAY" != "$running_display" ]; then
    echo "Programs of $prefix-x already run on display $running_display; $program starts there too."
  fi
  export DISPLAY="$running_display"
  mkdir -p "$joiners"
  touch "$joiners/$$"
  leave_session() {
    rm -f "$joiners/$$"
    # A peer this start had to start itself (the session's had gone) ends
    # with it.
    if [ -n "$peer_owned" ]; then
      /usr/bin/python3 xfer/tests/printer_peer.py stop --state-dir "$peer_dir" >/dev/null 2>&1 || true
    fi
  }
  trap leave_session EXIT
  echo "$program starts beside the programs running on display $DISPLAY."
else
  xvfb_pid=
  end_session() {
    wait_for_joiners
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
    rm -f "$session"
  }

  # The Wine desktop of the display: the size of our own display, a window of
  # 1024 x 768 on a display we are given.
  screen=1280x1024
  desktop=1024x768
  if [ -z "${DISPLAY:-}" ]; then
    desktop=$screen
    if ! command -v Xvfb >/dev/null; then
      echo "run.sh: there is no DISPLAY and Xvfb is not installed (package xvfb); cannot show $program." >&2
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
    # No program of ours runs in the prefix (there is no session), so ending
    # its server loses nothing.
    (wx_wine_env "$arch" "$prefix-x"; wx_wine_server_down)
    echo "$program runs on the virtual display $DISPLAY (Xvfb, pid $xvfb_pid); the display ends when $program ends."
    echo "Screenshot: DISPLAY=$DISPLAY import -window root /tmp/$program.png"
  fi
  mkdir -p "$(dirname "$session")"
  echo "$$ $DISPLAY" >"$session"
  trap end_session EXIT

  (
    wx_wine_env "$arch" "$prefix-x"
    tools/wine/wineprefix.sh "$arch" "$prefix-x" --display
    # The user's Documents, Desktop and the other shell folders are the home
    # folder, as Wine makes them: labels saved in the session stay where the
    # user finds them, also when the build folder goes.
    for dir in "$prefix-x"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
      if [ -d "$dir" ] && [ ! -L "$dir" ] && [ -z "$(ls -A "$dir")" ]; then
        rmdir "$dir" && ln -s "$HOME" "$dir"
      fi
    done
    if ! grep -q "^\"Default\"=\"$desktop\"" "$prefix-x/user.reg" 2>/dev/null; then
      "$WX_WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f </dev/null >/dev/null 2>&1
      wx_wine_server_down
    fi
  )
fi

# The printer peer: the printer side of the transfer printer's port, for
# the session (a start that joins a running session shares its peer).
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
prints="$build/prints"
tools/wine/run-setup.sh "$arch" "$prefix" "$build/bin" "$prints" --display \
  ${peer_port:+--endpoint "tcp:127.0.0.1:$peer_port"} || true
echo "Prints go to $prints (one PostScript file per job)."
[ -n "$peer_port" ] && echo "The transfer printer \"Wexly RK-230S\" talks to the printer peer on port $peer_port."

status=0
tools/wine/winerun --prefix "$prefix" --arch "$arch" --display "$exe" "$@" || status=$?
exit $status
