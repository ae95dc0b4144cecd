# Sourced by the Wine scripts: environment and the persistent server.

# wx_wine_env ARCH PREFIX: exports WINEPREFIX, WINEARCH, WINEDEBUG and picks the loader.
wx_wine_env() {
  export WINEPREFIX="$2"
  export WINEDEBUG="${WINEDEBUG:--all}"
  if [ "$1" = x86_64 ]; then
    export WINEARCH=win64
    WX_WINE_LOADER=/usr/lib/wine/wine64
  else
    export WINEARCH=win32
    WX_WINE_LOADER=/usr/lib/wine/wine
  fi
  export WINELOADER="$WX_WINE_LOADER"
  # The 64-bit server serves 32-bit prefixes too, and runs where 32-bit code cannot.
  if [ -x /usr/lib/wine/wineserver64 ]; then
    WX_WINESERVER=/usr/lib/wine/wineserver64
  else
    WX_WINESERVER=/usr/lib/wine/wineserver32
  fi
  export WINESERVER="$WX_WINESERVER"
}

# wx_wine_server_up: one persistent server per prefix, started detached and
# remembered by its pid; it lingers WX_WINE_LINGER seconds after the last program.
wx_wine_server_up() {
  local pidf="$WINEPREFIX/.wx-server.pid"
  exec 9>"$WINEPREFIX/.wx-server.lock"
  flock 9
  if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    flock -u 9; exec 9>&-
    return 0
  fi
  setsid "$WX_WINESERVER" -f -p"${WX_WINE_LINGER:-60}" </dev/null >/dev/null 2>&1 9>&- &
  echo $! >"$pidf"
  # Start the prefix's services now, with no tie to our output.
  "$WX_WINE_LOADER" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  flock -u 9; exec 9>&-
}

# wx_wine_server_down: stops this prefix's server and every program still in it.
wx_wine_server_down() {
  "$WX_WINESERVER" -k >/dev/null 2>&1 || true
  rm -f "$WINEPREFIX/.wx-server.pid"
}
