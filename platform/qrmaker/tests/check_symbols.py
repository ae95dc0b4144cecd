#!/usr/bin/python3
"""Reads back every symbol image the encoder tests wrote, with decoders from
Debian's packages (python3-zxing-cpp, zbar-tools, dmtx-utils) and, for QR
Code Model 1, the WebAssembly reader of the npm package zxing-wasm (installed
by setup_zxing_wasm.sh into the folder given as third argument), and compares
the decoded bytes with the data that was encoded.

Usage: check_symbols.py SYMBOL_FOLDER TEST_EXECUTABLE ZXING_WASM_FOLDER"""
import json
import os
import re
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


def wasm_model1_results(paths, modules_dir):
    """Every symbol the WebAssembly reader finds as QR Code Model 1, by file."""
    if not paths:
        return {}
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_qr_model1.mjs")
    out = subprocess.run(["node", script, modules_dir] + paths, capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        print(out.stderr)
        raise RuntimeError("the WebAssembly reader failed")
    found = {}
    for line in out.stdout.splitlines():
        entry = json.loads(line)
        found[entry["file"]] = entry["symbols"]
    return found


def model1_ok(name, symbols, expected):
    """Exactly the bytes, reported with the Model 1 identifier ]Q0 and, for
    the symbols named qr1_vV_lL, the version and level they were built with."""
    want = re.match(r"qr1_v(\d+)_l(\d)(_control)?\.pgm$", name)
    for s in symbols:
        if bytes.fromhex(s["bytes"]) != expected or s["symbologyIdentifier"] != "]Q0":
            continue
        if want and (s["version"] != want.group(1) or s["ecLevel"] != "LMQH"[int(want.group(2))]):
            continue
        return True
    return False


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
    wasm_paths = [os.path.join(folder, l[0]) for l in lines if "zxingwasm" in l[2].split(",")]
    wasm = {}
    if wasm_paths:
        modules = sys.argv[3] if len(sys.argv) > 3 else ""
        if not os.path.exists(os.path.join(modules, "node_modules", "zxing-wasm", "package.json")):
            print("zxing-wasm is not installed: run setup_zxing_wasm.sh first")
            return 1
        wasm = wasm_model1_results(wasm_paths, modules)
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
            elif dec == "zxingwasm":
                got = wasm.get(path, [])
                ok = model1_ok(name, got, expected)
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
