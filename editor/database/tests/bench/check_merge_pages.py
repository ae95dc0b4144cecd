#!/usr/bin/python3
"""Runs the merge benchmark for a few records with --pages and reads every
page's Code 128 with zbarimg (zbar-tools): page n must carry the code of
record n of the records the benchmark merged (records.csv beside the pages).

Usage: check_merge_pages.py WINERUN PREFIX ARCH BENCH_EXE OUT_DIR [RECORDS]"""
import csv
import glob
import os
import shutil
import subprocess
import sys


def main():
    winerun, prefix, arch, bench, out = sys.argv[1:6]
    records = int(sys.argv[6]) if len(sys.argv) > 6 else 20
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    folder = 'Z:' + os.path.abspath(out).replace('/', '\\')
    run = subprocess.run([winerun, '--prefix', prefix, '--arch', arch, bench, str(records), '--pages', folder],
                         capture_output=True, text=True, timeout=600)
    print(run.stdout)
    if run.returncode != 0:
        print('FAIL: the benchmark ended with %d: %s' % (run.returncode, run.stderr))
        return 1
    with open(os.path.join(out, 'records.csv'), newline='') as f:
        codes = [row['Code'] for row in csv.DictReader(f)]
    pages = sorted(glob.glob(os.path.join(out, 'page_*.bmp')))
    failures = 0
    if len(codes) != records or len(pages) != records:
        print('FAIL: %d records and %d pages for %d asked' % (len(codes), len(pages), records))
        failures += 1
    for n, page in enumerate(pages):
        read = subprocess.run(['zbarimg', '-q', '--raw', '-Sdisable', '-Scode128.enable', page],
                              capture_output=True, text=True, timeout=120).stdout.split()
        expected = codes[n] if n < len(codes) else None
        if read != [expected]:
            print('FAIL: %s read %r, record %d is %r' % (os.path.basename(page), read, n + 1, expected))
            failures += 1
    print('%d pages read, %d problems' % (len(pages), failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
