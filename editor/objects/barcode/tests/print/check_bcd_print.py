#!/usr/bin/python3
"""Rasterises the label that the barcode print-road test printed on Wine's
PostScript driver with ghostscript and reads its symbols with zbarimg: every
symbol's text must come back. The joined PDF417 symbols are cut apart and
read with zxing-cpp, and their macro blocks with the WebAssembly reader
(check_bcd_symbols.py's reader), which must give the data back in order.
Arguments: the test's output folder and the zxing-wasm folder."""
import importlib.util
import os
import subprocess
import sys
import tempfile

from PIL import Image


def split_rows(img, min_gap, pad=40):
    """The image cut at runs of at least min_gap blank rows, each piece
    framed by a white border."""
    w, h = img.size
    px = img.load()
    inked = [any(px[x, y] < 128 for x in range(w)) for y in range(h)]
    pieces, start, blank = [], None, 0
    for y in range(h + 1):
        ink = y < h and inked[y]
        if ink:
            if start is None:
                start = y
            blank = 0
        elif start is not None:
            blank += 1
            if blank >= min_gap or y == h:
                end = y - blank + 1
                piece = Image.new('L', (w + 2 * pad, end - start + 2 * pad), 255)
                piece.paste(img.crop((0, start, w, end)), (pad, pad))
                pieces.append(piece)
                start, blank = None, 0
    return pieces


def check_joined(folder, png, dpi, wasm_dir, tmp):
    """Failures of the joined PDF417 symbols: the band of the page below
    the other symbols, cut at the gaps between the stacked symbols."""
    import zxingcpp
    with open(os.path.join(folder, 'joined.txt')) as f:
        count, want_hex = f.read().split()
    count, expected = int(count), bytes.fromhex(want_hex)
    here = os.path.dirname(os.path.abspath(__file__))
    spec = importlib.util.spec_from_file_location('bcd_symbols', os.path.join(here, '..', 'check_bcd_symbols.py'))
    symbols = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(symbols)
    page = Image.open(png).convert('L')
    # The joined symbols start 4.5 inches down and stand 0.5 to 3 inches
    # from the left.
    band = page.crop((0, int(4.4 * dpi), int(3.5 * dpi), page.size[1]))
    pieces = split_rows(band, min_gap=int(dpi * 8 * 8 / 720 / 2))  # half the gap of 8 x 8 units
    parts = []
    for piece in pieces:
        results = zxingcpp.read_barcodes(piece, formats=zxingcpp.BarcodeFormat.PDF417)
        parts.append(b''.join(bytes(r.bytes) for r in results if r.valid))
    failures = []
    if len(parts) != count or not all(parts) or b''.join(parts) != expected:
        failures.append('zxing-cpp read %d parts: %r' % (len(parts), b''.join(parts)[:80]))
    sequence = symbols.pdf417_macro_sequence(pieces, count, expected, tmp, wasm_dir)
    if sequence is not None:
        failures.append('macro blocks: %s' % str(sequence)[:160])
    return failures


def main():
    folder, wasm_dir = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(wasm_dir, 'node_modules', 'zxing-wasm', 'package.json')):
        print('zxing-wasm is not installed in %s: run setup_zxing_wasm.sh first' % wasm_dir)
        return 1
    with open(os.path.join(folder, 'expected.txt')) as f:
        lines = f.read().splitlines()
    dpi, expected = int(lines[0]), lines[1:]
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, 'page.png')
        subprocess.run(['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=pnggray', '-r%d' % dpi,
                        '-sOutputFile=' + png, os.path.join(folder, 'label.ps')], check=True, timeout=300)
        out = subprocess.run(['zbarimg', '-q', '--raw', png], capture_output=True, timeout=300)
        joined_failures = check_joined(folder, png, dpi, wasm_dir, tmp)
    found = out.stdout.decode('latin-1').splitlines()
    failed = len(joined_failures)
    for text in joined_failures:
        print('FAIL joined PDF417: ' + text)
    for text in expected:
        if text not in found:
            failed += 1
            print('FAIL: %r not read; zbarimg read %r' % (text, found))
    print('%d passed, %d failed' % (len(expected) + 1 - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
