#!/usr/bin/python3
"""Rasterises the label that the barcode print-road test printed on Wine's
PostScript driver with ghostscript and reads its symbols with zbarimg: every
symbol's text must come back. Argument: the test's output folder."""
import os
import subprocess
import sys
import tempfile


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, 'expected.txt')) as f:
        lines = f.read().splitlines()
    dpi, expected = int(lines[0]), lines[1:]
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, 'page.png')
        subprocess.run(['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=pnggray', '-r%d' % dpi,
                        '-sOutputFile=' + png, os.path.join(folder, 'label.ps')], check=True, timeout=300)
        out = subprocess.run(['zbarimg', '-q', '--raw', png], capture_output=True, timeout=300)
    found = out.stdout.decode('latin-1').splitlines()
    failed = 0
    for text in expected:
        if text not in found:
            failed += 1
            print('FAIL: %r not read; zbarimg read %r' % (text, found))
    print('%d passed, %d failed' % (len(expected) - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
