#!/usr/bin/python3
"""Decodes the bitmaps that wxbcd_tests wrote (manifest.txt: file, protocol,
expected text in hex) with independent decoders: zxing-cpp (python3-zxing-cpp)
and zbar (zbarimg from zbar-tools). Neither reads POSTNET, so protocol 9 is
read here from the bar heights with the POSTNET table of the standard."""
import base64
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

import zxingcpp
from PIL import Image

# zxing-cpp format and zbar symbol type for each protocol.
ZXING = {
    0: zxingcpp.BarcodeFormat.Code39, 1: zxingcpp.BarcodeFormat.ITF,
    2: zxingcpp.BarcodeFormat.UPCA, 3: zxingcpp.BarcodeFormat.UPCE,
    4: zxingcpp.BarcodeFormat.EAN13, 5: zxingcpp.BarcodeFormat.EAN8,
    6: zxingcpp.BarcodeFormat.Codabar, 7: zxingcpp.BarcodeFormat.Code128,
    8: zxingcpp.BarcodeFormat.Code128, 10: zxingcpp.BarcodeFormat.ITF,
    11: zxingcpp.BarcodeFormat.EAN13, 12: zxingcpp.BarcodeFormat.EAN13,
}
ZBAR = {0: 'CODE-39', 1: 'I2/5', 2: 'UPC-A', 3: 'UPC-E', 4: 'EAN-13', 5: 'EAN-8',
        6: 'Codabar', 7: 'CODE-128', 8: 'CODE-128', 10: 'I2/5', 11: 'EAN-13', 12: 'EAN-13'}
ZBAR_ARGS = ['--set', 'upca.enable=1', '--set', 'upce.enable=1', '--set', 'ean2.enable=1',
             '--set', 'ean5.enable=1', '--set', 'i25.min-length=4']

# POSTNET: tall bars of the digits 0..9 (weights 7, 4, 2, 1, 0).
POSTNET = ['11000', '00011', '00101', '00110', '01001', '01010', '01100', '10001', '10010', '10100']


def zxing_read(path, protocol, expected):
    addon = zxingcpp.EanAddOnSymbol.Require if protocol in (11, 12) else zxingcpp.EanAddOnSymbol.Ignore
    results = zxingcpp.read_barcodes(Image.open(path), formats=ZXING[protocol],
                                     ean_add_on_symbol=addon)
    want = expected
    if protocol == 6:  # zxing-cpp leaves the start and stop letters out
        want = expected[1:-1]
    ident = {7: ']C0', 8: ']C1'}.get(protocol)
    texts = [(r.text, r.symbology_identifier) for r in results]
    ok = any(t == want and (ident is None or i == ident) for t, i in texts)
    return ok, texts


def zbar_read(path, protocol, expected):
    out = subprocess.run(['zbarimg', '-q', '--xml'] + ZBAR_ARGS + [path],
                         capture_output=True).stdout.decode('latin-1')
    found = []
    if out.strip():
        ns = {'z': 'http://zbar.sourceforge.net/2008/barcode'}
        for sym in ET.fromstring(out).iter('{%s}symbol' % ns['z']):
            data = sym.find('z:data', ns)
            text = data.text or ''
            if data.get('format') == 'base64':
                text = base64.b64decode(text.strip()).decode('latin-1')
            found.append((sym.get('type'), text, sym.get('modifiers') or ''))
    if protocol in (11, 12):
        main, addon = expected.split(' ')
        kind = 'EAN-2' if protocol == 11 else 'EAN-5'
        ok = ('EAN-13', main) in [(t, x) for t, x, _ in found] and \
             (kind, addon) in [(t, x) for t, x, _ in found]
        return ok, found
    ok = False
    for kind, text, mods in found:
        if kind != ZBAR[protocol]:
            continue
        if protocol == 8 and 'GS1' not in mods:
            continue
        if protocol == 7 and 'GS1' in mods:
            continue
        ok = ok or text == expected
    return ok, found


def postnet_read(path):
    """Digits (check digit included) from a POSTNET bitmap, or an error text."""
    img = Image.open(path).convert('L')
    w, h = img.size
    px = img.load()
    columns = []
    for x in range(w):
        ys = [y for y in range(h) if px[x, y] < 128]
        columns.append((min(ys), max(ys)) if ys else None)
    bars = []
    x = 0
    while x < w:
        if columns[x] is None:
            x += 1
            continue
        start = x
        while x < w and columns[x] is not None:
            x += 1
        tops = {columns[k][0] for k in range(start, x)}
        bottoms = {columns[k][1] for k in range(start, x)}
        if len(tops) != 1 or len(bottoms) != 1:
            return 'ragged bar at x=%d' % start
        bars.append((start, x - start, tops.pop(), bottoms.pop()))
    if len({b[3] for b in bars}) != 1:
        return 'bars do not share the baseline'
    if len({b[1] for b in bars}) != 1 or len({bars[i + 1][0] - bars[i][0] for i in range(len(bars) - 1)}) != 1:
        return 'bar width or pitch not uniform'
    heights = [b[3] - b[2] + 1 for b in bars]
    cut = (max(heights) + min(heights)) / 2
    tall = ''.join('1' if hgt > cut else '0' for hgt in heights)
    if len(tall) < 7 or (len(tall) - 2) % 5 or tall[0] != '1' or tall[-1] != '1':
        return 'no frame bars or bad bar count: ' + tall
    digits = ''
    for i in range(1, len(tall) - 1, 5):
        group = tall[i:i + 5]
        if group not in POSTNET:
            return 'bad digit group ' + group
        digits += str(POSTNET.index(group))
    if sum(int(d) for d in digits) % 10:
        return 'check digit wrong: ' + digits
    if max(heights) * 10 < min(heights) * 20:  # tall at least twice the short bars
        return 'bar heights too close'
    return digits


def main():
    folder = sys.argv[1]
    passed = failed = 0
    with open(os.path.join(folder, 'manifest.txt')) as manifest:
        lines = [line.rstrip('\n').split('\t') for line in manifest if line.strip()]
    protocols = set()
    for name, protocol, want_hex in lines:
        protocol = int(protocol)
        protocols.add(protocol)
        expected = bytes.fromhex(want_hex).decode('latin-1')
        path = os.path.join(folder, name)
        if protocol == 9:
            got = postnet_read(path)
            checks = [('postnet', got == expected, got)]
        else:
            checks = [('zxing-cpp',) + zxing_read(path, protocol, expected)]
            # zbar reads UPC-E of number system 0 only.
            if not (protocol == 3 and expected.startswith('1')):
                checks.append(('zbar',) + zbar_read(path, protocol, expected))
        for decoder, ok, got in checks:
            if ok:
                passed += 1
            else:
                failed += 1
                print('FAIL %s (%s): expected %r, got %r' % (name, decoder, expected, got))
    if protocols != set(range(13)):
        print('FAIL: protocols missing from the manifest: %s' % sorted(set(range(13)) - protocols))
        failed += 1
    print('decoded %d symbol reads, %d failures' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
