#!/usr/bin/python3
"""Reads back the grid printout of the print test: ghostscript turns the
PostScript file into PDF, pdftotext takes the words out of it, and every
expected text (title, header, each record's cells) must be among them; the
printout must have more than one page. Argument: the test's output folder."""
import os
import subprocess
import sys
import tempfile


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, 'grid_expected.txt')) as f:
        expected = [line for line in f.read().splitlines() if line]
    with tempfile.TemporaryDirectory() as tmp:
        pdf = os.path.join(tmp, 'grid.pdf')
        subprocess.run(['ps2pdf', os.path.join(folder, 'grid.ps'), pdf], check=True, timeout=300)
        text = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, check=True,
                              timeout=300).stdout.decode('latin-1')
        info = subprocess.run(['pdfinfo', pdf], capture_output=True, check=True, timeout=300).stdout.decode()
    words = set(text.split()) | set(line.strip() for line in text.splitlines())
    pages = [int(line.split()[-1]) for line in info.splitlines() if line.startswith('Pages:')][0]
    failed = 0
    for item in expected:
        if item not in words:
            failed += 1
            print('FAIL: %r not in the printed text' % item)
    checks = len(expected) + 1
    if pages < 2:
        failed += 1
        print('FAIL: the printout has %d page(s), expected more than one' % pages)
    print('%d passed, %d failed' % (checks - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
