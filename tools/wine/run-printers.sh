#!/usr/bin/env bash
# run-printers.sh ARCH PREFIX BINDIR PRINTS [--display]
# Installs ./run.sh's printers in the Wine prefix PREFIX (made when missing;
# winerun's --display prefix "PREFIX-x" with --display): the project's file
# printer and the suite's label printers, the first label printer the default
# (BINDIR/wx_fileprinter_setup.exe, with DVWXMIF.dll beside it). Every job
# printed on them becomes a new PostScript file in the folder PRINTS
# (print-job.sh), never a file named after the port. The suite's transfer
# printer "Wexly RK-230S" is installed with them; where its port reaches the
# printer is the port library's setting (run-setup.sh writes it).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=$1 prefix=$2 bin=$3 prints=$4
shift 4
mkdir -p "$prints"
prints=$(cd "$prints" && pwd)
exec "$here/winerun" --prefix "$prefix" --arch "$arch" "$@" "$bin/wx_fileprinter_setup.exe" --label-printers \
  --transfer-printer --job-command "'$here/print-job.sh' '$prints'"
