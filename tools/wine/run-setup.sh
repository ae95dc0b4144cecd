#!/usr/bin/env bash
# run-setup.sh ARCH PREFIX BINDIR PRINTS [--display] [--endpoint ENDPOINT]
# Installs in the Wine prefix PREFIX (winerun's display prefix "PREFIX-x"
# with --display) what the suite's installation puts on a user's machine,
# for the programs in BINDIR:
#   - the printers (run-printers.sh): the file printer, the label printers and
#     the transfer printer "Wexly RK-230S", every job a new file in PRINTS;
#   - the two-dimensional encoder control qrmaker.dll, registered as the
#     installer registers it (its own DllRegisterServer, through regsvr32), so
#     that the editor offers QR Code, Micro QR, Data Matrix and PDF417;
#   - the editor's automation class (its local server, Wxedit42.exe
#     /Automation), through which the label library exports a label's
#     template for the transfer printer;
#   - the ready-made content (wx_label_data_setup.exe): the auto-format
#     templates, the layout-style source and the clip-art collection;
#   - with --endpoint, where the transfer printer's port leads (the port
#     library's setting for the printer, e.g. tcp:127.0.0.1:PORT of the
#     printer peer).
# Every piece is tried; one that fails is named on stderr with what the user
# will miss. Exit code 0 when all of them are in place, 1 otherwise.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=$1 prefix=$2 bin=$3 prints=$4
shift 4
display=() endpoint=
while [ $# -gt 0 ]; do
  case $1 in
    --display) display=(--display) ;;
    --endpoint) endpoint=$2; shift ;;
    *) echo "run-setup.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
bin=$(cd "$bin" && pwd)
transfer_printer="Wexly RK-230S"
status=0
problem() {
  echo "run-setup.sh: $1" >&2
  status=1
}
run() { "$here/winerun" --prefix "$prefix" --arch "$arch" "${display[@]}" "$@" </dev/null; }

"$here/run-printers.sh" "$arch" "$prefix" "$bin" "$prints" "${display[@]}" >/dev/null ||
  problem "the printers could not be installed; the editor will say that no printer is available."
if ! run regsvr32 /s "$bin/qrmaker.dll" >/dev/null 2>&1; then
  problem "the two-dimensional encoder control could not be registered; barcodes offer no QR Code, Data Matrix or PDF417."
fi
# The editor's automation class, as the installer registers it: the label
# library converts labels through it. The editor writes the rest of its
# registration itself at its first start; a set-up that started the editor
# for it (/RegServer shows its start-up window) would leave the next
# program on the display without the activation.
editor_class='HKLM\Software\Classes\CLSID\{95B1D028-12A9-4112-B3D4-4F4FDD01D548}\LocalServer32'
if [ -f "$bin/Wxedit42.exe" ] && ! run reg query "$editor_class" >/dev/null 2>&1 &&
  ! run reg add "$editor_class" /ve /d "\"Z:${bin//\//\\}\\Wxedit42.exe\" /Automation" /f >/dev/null 2>&1; then
  problem "the label editor's automation class could not be registered; the label library cannot convert labels for the transfer printer."
fi
# No notice may hold the set-up up (the content needs no printer of a kind).
WX_MSGBOX_AUTO=1 run "$bin/wx_label_data_setup.exe" >/dev/null ||
  problem "the ready-made content could not be installed; the auto-format wizard and the clip-art gallery will find none."
if [ -n "$endpoint" ]; then
  run reg add 'HKCU\Software\Dorvane Industries, Ltd.\Wexly\Port Library\Endpoints' /v "$transfer_printer" \
    /d "$endpoint" /f >/dev/null 2>&1 ||
    problem "the port of \"$transfer_printer\" could not be set; transfers to it will fail."
fi
exit $status
