#!/bin/sh
# ./run.sh's printer set-up (tools/wine/run-printers.sh) in a fresh Wine
# prefix, then the editor's first start there (the suite RunPrintersChild of
# editor_app_tests): no message box, the barcode insert offered, a label
# size picked from the label printer's media list in the page set-up, and a
# print of the label, which must become one PostScript file in the prints
# folder and nothing named after the port.
#   check_run_printers.sh SOURCE_DIR PREFIX ARCH BIN_DIR PRINTS
src=$1 prefix=$2 arch=$3 bin=$4 prints=$5
rm -rf "$prefix" "$prints"
down() { sh -c '. "$0"; wx_wine_env "$1" "$2"; wx_wine_server_down' "$src/tools/wine/wineenv.sh" "$arch" "$prefix"; }
if ! "$src/tools/wine/run-printers.sh" "$arch" "$prefix" "$bin" "$prints"; then
  down
  echo "FAIL: the printer set-up failed"
  exit 1
fi
(cd "$bin" && "$src/tools/wine/winerun" --prefix "$prefix" --arch "$arch" "$bin/editor_app_tests.exe" \
  --gtest_filter='RunPrintersChild.*')
status=$?
down
[ $status -eq 0 ] || { echo "FAIL: the editor's first start on the label printers"; exit 1; }
jobs=$(find "$prints" -name 'job-*.ps' | wc -l)
if [ "$jobs" -ne 1 ]; then
  echo "FAIL: $jobs print files in $prints, expected 1"
  ls -la "$prints"
  exit 1
fi
job=$(find "$prints" -name 'job-*.ps')
head -c 4 "$job" | grep -q '^%!PS' || { echo "FAIL: $job is no PostScript"; exit 1; }
if [ -e "$bin/FILE:" ] || [ -e "$src/FILE:" ]; then
  echo "FAIL: a file named FILE: was written"
  exit 1
fi
echo "print landed in $job"
