#!/bin/sh
# Starts the real editor in a fresh Wine prefix that has no printer: it must
# show message 1310 and end by itself.
#   check_no_printer.sh SOURCE_DIR PREFIX ARCH EDITOR_EXE
src=$1 prefix=$2 arch=$3 exe=$4
rm -rf "$prefix"
out=$(WX_MSGBOX_AUTO=1 timeout 180 "$src/tools/wine/winerun" --prefix "$prefix" --arch "$arch" "$exe" 2>&1)
status=$?
# Ends the prefix's server (the editor with it, should it still run).
sh -c '. "$0"; wx_wine_env "$1" "$2"; wx_wine_server_down' "$src/tools/wine/wineenv.sh" "$arch" "$prefix"
echo "$out"
if [ $status -eq 124 ]; then
  echo "FAIL: the editor did not end without a printer"
  exit 1
fi
case "$out" in
  *"[message box 1310]"*) echo "message 1310 shown, editor ended" ;;
  *) echo "FAIL: message 1310 was not shown"; exit 1 ;;
esac
