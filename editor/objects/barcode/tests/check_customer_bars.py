#!/usr/bin/python3
"""Compares the customer barcode bars that the model layer's tests wrote
(bcd_postal/*.txt: the data, a tab, one digit per bar: 1 long, 2 upper
half, 3 lower half, 4 short) with Debian's zint. `zint --barcode=JAPANPOST
--dump` prints three rows of hex bytes, one bit a module, a bar on every
even module: the top row holds the upper parts, the middle row every bar's
track, the bottom row the lower parts.

Usage: check_customer_bars.py BARS_FOLDER"""
import os
import subprocess
import sys


def zint_bars(data):
    out = subprocess.run(['zint', '--barcode=JAPANPOST', '--dump', '-d', data],
                         capture_output=True, text=True, check=True).stdout
    rows = [bytes.fromhex(line.replace(' ', '')) for line in out.split('\n') if line.strip()]
    if len(rows) != 3:
        raise ValueError('zint printed %d rows for %r' % (len(rows), data))

    def bit(row, module):
        return (row[module // 8] >> (7 - module % 8)) & 1

    modules = len(rows[1]) * 8
    bars = []
    for m in range(0, modules, 2):
        if not bit(rows[1], m):
            break
        top, bottom = bit(rows[0], m), bit(rows[2], m)
        bars.append(1 if top and bottom else 2 if top else 3 if bottom else 4)
    return ''.join(str(b) for b in bars)


def main():
    cases = []
    for name in ('bars.txt', 'objects.txt'):
        path = os.path.join(sys.argv[1], name)
        with open(path) as f:
            found = [line.rstrip('\n').split('\t') for line in f if line.strip()]
        if not found:
            print('no bars in', path)
            return 1
        cases += found
    failed = 0
    for data, ours in cases:
        theirs = zint_bars(data)
        if ours != theirs:
            failed += 1
            print('%s:\n  ours %s\n  zint %s' % (data, ours, theirs))
        elif len(ours) != 67:
            failed += 1
            print('%s: %d bars' % (data, len(ours)))
    print('%d of %d customer barcodes match zint bar for bar' % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
