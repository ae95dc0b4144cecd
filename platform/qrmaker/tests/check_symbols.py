#!/usr/bin/python3
"""Reads back every symbol image the encoder tests wrote, with decoders from
Debian's packages (python3-zxing-cpp, zbar-tools, dmtx-utils), and compares
the decoded bytes with the data that was encoded."""
import os
import subprocess
import sys

import zxingcpp
from PIL import Image

FORMATS = {
    "qr": zxingcpp.BarcodeFormat.QRCode,
    "microqr": getattr(zxingcpp.BarcodeFormat, "MicroQRCode", None)
    or getattr(zxingcpp.BarcodeFormat, "MircoQRCode"),
    "datamatrix": zxingcpp.BarcodeFormat.DataMatrix,
    "pdf417": zxingcpp.BarcodeFormat.PDF417,
}


def zxing_bytes(path, kind):
    img = Image.open(path)
    results = zxingcpp.read_barcodes(img, formats=FORMATS[kind], is_pure=True)
    if not results:
        results = zxingcpp.read_barcodes(img, formats=FORMATS[kind])
    return [bytes(r.bytes) for r in results if r.valid]


def zbar_bytes(path):
    out = subprocess.run(["zbarimg", "--raw", "-q", "-Sbinary", "-Sqrcode.enable", path],
                         capture_output=True, timeout=120)
    return out.stdout


def dmtx_bytes(path):
    out = subprocess.run(["dmtxread", "-N1", "-q", "10", "-m", "20000", path], capture_output=True, timeout=120)
    return out.stdout


def main():
    folder = sys.argv[1]
    manifest = os.path.join(folder, "manifest.txt")
    if not os.path.exists(manifest):
        print("no manifest: the encoder tests did not run")
        return 1
    # Images left from an older build of the tests prove nothing.
    if len(sys.argv) > 2 and os.path.getmtime(manifest) < os.path.getmtime(sys.argv[2]):
        print("manifest older than the test executable: run qrmaker_tests first")
        return 1
    with open(manifest, encoding="ascii") as f:
        lines = [l.rstrip("\n").split("\t") for l in f if l.strip()]
    if not lines:
        print("no symbols written")
        return 1
    failures = 0
    for name, kind, decoders, hexdata in lines:
        path = os.path.join(folder, name)
        expected = bytes.fromhex(hexdata)
        for dec in decoders.split(","):
            if dec == "zxing":
                got = zxing_bytes(path, kind)
                ok = expected in got
            elif dec == "zbar":
                got = zbar_bytes(path)
                ok = got == expected
            elif dec == "dmtx":
                got = dmtx_bytes(path)
                ok = got == expected
            else:
                got, ok = None, False
            if not ok:
                failures += 1
                print(f"FAIL {name} ({dec}): expected {expected[:60]!r}... got {str(got)[:120]}")
    print(f"{len(lines)} symbols checked, {failures} decoder mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
