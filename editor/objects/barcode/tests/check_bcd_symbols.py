#!/usr/bin/python3
"""Reads back the barcode objects that the model layer's tests drew into
one-bit bitmaps as a printer would get them (bcd_symbols/), with decoders
from Debian's packages: zxing-cpp, zbar and libdmtx for every symbol; the
engine's own POSTNET reader reads protocol 9 bar by bar from the bar heights.
The readers of the engine's and the encoder's tests are reused. The template
profile the same tests wrote (bcd_profiles/) is read with configparser.

Joined PDF417 symbols are also read by the WebAssembly reader of the npm
package zxing-wasm (installed by the encoder tests' setup_zxing_wasm.sh into
ZXING_WASM_FOLDER), which reports each symbol's macro control block.

Usage: check_bcd_symbols.py SYMBOL_FOLDER ENGINE_TEST_SCRIPT ENCODER_TEST_SCRIPT ZXING_WASM_FOLDER"""
import configparser
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image


def load(path, name):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def as_png(path, tmp, strip=False):
    """The bitmap as an 8-bit PNG: every reader takes that form. With strip,
    a linear symbol is turned upright and cut to a band across its bars
    (add-on bars included, caption left out): zxing-cpp 1.4 stops on an
    assertion when it finds one linear symbol on many scan lines."""
    out = os.path.join(tmp, os.path.basename(path) + '.png')
    img = Image.open(path).convert('L')
    if strip:
        if img.size[1] > img.size[0]:
            img = img.rotate(90, expand=True)
        w, h = img.size
        top = int(h * 0.3)
        img = img.crop((0, top, w, min(int(h * 0.65), top + 150)))
    img.save(out)
    return out


def pdf417_macro_sequence(pieces, count, expected, tmp, wasm_dir):
    """None when the pieces, read left to right by the WebAssembly reader,
    are macro segments 0..count-1 of one file identification, the last one
    closing the set, and their data ordered by the segment index gives the
    expected bytes; else what was found."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'read_pdf417_macro.mjs')
    paths = []
    for k, piece in enumerate(pieces):
        paths.append(os.path.join(tmp, 'macro_%d_%d.pgm' % (count, k)))
        piece.save(paths[-1])
    out = subprocess.run(['node', script, wasm_dir] + paths, capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        return ('zxing-wasm failed', out.stderr[-300:])
    found = {}
    for line in out.stdout.splitlines():
        entry = json.loads(line)
        found[entry['file']] = entry['symbols']
    segments = []
    for k, path in enumerate(paths):
        symbols = found.get(path, [])
        if len(symbols) != 1:
            return ('zxing-wasm', k, symbols)
        segments.append(symbols[0])
    ids = {s['id'] for s in segments}
    if [s['index'] for s in segments] != list(range(count)) or len(ids) != 1 or not ids.pop():
        return ('zxing-wasm', [(s['index'], s['id']) for s in segments][:8])
    if segments[-1]['size'] != count:
        return ('zxing-wasm last segment', segments[-1]['size'])
    data = b''.join(bytes.fromhex(s['bytes']) for s in sorted(segments, key=lambda s: s['index']))
    return None if data == expected else ('zxing-wasm data', data[:60])


def joined_sequence(path, kind, count, expected):
    """None when the joined symbols carry structured-append headers for
    parts 1..count, else what was found. zbar joins QR parts into one
    result only through their headers (index, count and parity of the whole
    data); dmtxread -c shows each Data Matrix part's codewords, where 233
    is followed by the sequence byte: (position - 1) * 16 + (17 - count).
    PDF417 macro segments are checked by pdf417_macro_sequence."""
    if kind == 'qr':
        out = subprocess.run(['zbarimg', '--raw', '-q', path], capture_output=True).stdout
        lines = [l for l in out.split(b'\n') if l]
        return None if lines == [expected] else ('zbar', lines[:3])
    if kind == 'datamatrix':
        out = subprocess.run(['dmtxread', '-c', '-N', str(count), path], capture_output=True,
                             timeout=300).stdout.decode('ascii', 'replace').split()
        # Each symbol's codewords: data ("d:"), then error correction ("e:").
        symbols, prev = [], 'e'
        for w in out:
            if w.startswith('d:'):
                if prev == 'e':
                    symbols.append([])
                symbols[-1].append(int(w[2:]))
            prev = w[:1]
        seq = [d[1] for d in symbols if len(d) > 1 and d[0] == 233]
        if len(seq) != len(symbols):
            return ('dmtx', [d[:2] for d in symbols])
        positions = sorted((b >> 4) + 1 for b in seq)
        ok = positions == list(range(1, count + 1)) and all(b & 15 == 17 - count for b in seq)
        return None if ok else ('dmtx', seq)
    return None


def split_columns(img, min_gap=18, pad=40):
    """The image cut at runs of at least min_gap blank columns, each piece
    framed by a white border."""
    w, h = img.size
    px = img.load()
    inked = [any(px[x, y] < 128 for y in range(h)) for x in range(w)]
    pieces, start, blank = [], None, 0
    for x in range(w + 1):
        ink = x < w and inked[x]
        if ink:
            if start is None:
                start = x
            blank = 0
        elif start is not None:
            blank += 1
            if blank >= min_gap or x == w:
                end = x - blank + 1
                piece = Image.new('L', (end - start + 2 * pad, h + 2 * pad), 255)
                piece.paste(img.crop((start, 0, end, h)), (pad, pad))
                pieces.append(piece)
                start, blank = None, 0
    return pieces


def main():
    folder, engine_script, encoder_script, wasm_dir = sys.argv[1:5]
    if not os.path.exists(os.path.join(wasm_dir, 'node_modules', 'zxing-wasm', 'package.json')):
        print('zxing-wasm is not installed in %s: run setup_zxing_wasm.sh first' % wasm_dir)
        return 1
    linear = load(engine_script, 'engine_decode')
    matrix = load(encoder_script, 'encoder_decode')
    failures = reads = 0
    protocols = set()
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(folder, 'linear.txt')) as f:
            rows = [l.rstrip('\n').split('\t') for l in f if l.strip()]
        for name, protocol, want_hex in rows:
            protocol = int(protocol)
            protocols.add(protocol)
            expected = bytes.fromhex(want_hex).decode('latin-1')
            path = as_png(os.path.join(folder, name), tmp, strip=protocol != 9)
            if protocol == 9:
                got = linear.postnet_read(path)
                checks = [('postnet', got == expected, got)]
            else:
                checks = [('zxing-cpp',) + linear.zxing_read(path, protocol, expected)]
                if not (protocol == 3 and expected.startswith('1')):
                    checks.append(('zbar',) + linear.zbar_read(path, protocol, expected))
            for decoder, ok, got in checks:
                reads += 1
                if not ok:
                    failures += 1
                    print('FAIL %s (%s): expected %r, got %r' % (name, decoder, expected, got))
        if protocols != set(range(13)):
            print('FAIL: protocols missing: %s' % sorted(set(range(13)) - protocols))
            failures += 1

        with open(os.path.join(folder, 'matrix.txt')) as f:
            rows = [l.rstrip('\n').split('\t') for l in f if l.strip()]
        for name, kind, decoders, want_hex in rows:
            expected = bytes.fromhex(want_hex)
            path = as_png(os.path.join(folder, name), tmp)
            for dec in decoders.split(','):
                reads += 1
                if dec == 'zxing':
                    got = matrix.zxing_bytes(path, kind)
                    ok = expected in got
                elif dec == 'zbar':
                    got = matrix.zbar_bytes(path)
                    ok = got == expected
                elif dec == 'dmtx':
                    got = matrix.dmtx_bytes(path)
                    ok = got == expected
                elif dec == 'zxing-joined':
                    # The joined symbols stand side by side with a blank gap:
                    # each is cut out and read on its own, and the parts read
                    # left to right give the data.
                    import zxingcpp
                    # A PDF417 row holds blanks of up to six modules across
                    # every row of a short symbol, so its gap is wider.
                    pieces = split_columns(Image.open(path).convert('L'),
                                           min_gap=40 if kind == 'pdf417' else 18)
                    parts = []
                    for part in pieces:
                        results = zxingcpp.read_barcodes(part, formats=matrix.FORMATS[kind])
                        parts.append(b''.join(bytes(r.bytes) for r in results if r.valid))
                    got = b''.join(parts)
                    want_count = int(name.rsplit('_', 1)[1].split('.')[0])
                    ok = got == expected and len(parts) == want_count and all(parts)
                    got = (len(parts), got)
                    # The structured-append headers, read by a second reader.
                    if kind == 'pdf417':
                        sequence = pdf417_macro_sequence(pieces, want_count, expected, tmp, wasm_dir)
                    else:
                        sequence = joined_sequence(path, kind, want_count, expected)
                    if sequence is not None:
                        ok, got = False, sequence
                else:
                    got, ok = None, False
                if not ok:
                    failures += 1
                    print('FAIL %s (%s): expected %r, got %s' % (name, dec, expected[:60], str(got)[:160]))
    # The template-profile sections, read by Python's own INI parser.
    profiles = os.path.join(os.path.dirname(os.path.abspath(folder)), 'bcd_profiles')
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    ini.read(os.path.join(profiles, 'label.ini'), encoding='latin-1')
    with open(os.path.join(profiles, 'expected.txt')) as f:
        rows = [l.rstrip('\n').split('\t') for l in f if l.strip()]
    if not rows:
        print('FAIL: no profile keys expected')
        failures += 1
    for section, key, want_hex in rows:
        reads += 1
        want = bytes.fromhex(want_hex).decode('latin-1')
        got = ini.get(section, key, fallback=None)
        if got != want:
            failures += 1
            print('FAIL [%s] %s: expected %r, got %r' % (section, key, want, got))
    print('%d passed, %d failed' % (reads - failures, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
