#!/usr/bin/python3
"""Checks the merged print jobs of the merge benchmark on Wine's PostScript
driver: ghostscript counts the pages of each job (one per record) and
rasterises the first and the last, and zbarimg must read on them the codes
of the first and the last record of the benchmark's records file.
Arguments: the Wine prefix, then the jobs' files below its drive_c."""
import csv
import glob
import os
import subprocess
import sys
import tempfile


def records(prefix):
    found = glob.glob(os.path.join(prefix, 'drive_c', 'users', '*', '**', 'wx_merge_bench', 'records.csv'),
                      recursive=True)
    if not found:
        raise SystemExit('FAIL: the records file is not in the prefix')
    with open(found[0], newline='') as f:
        return [row['Code'] for row in csv.DictReader(f)]


def page_count(ps):
    out = subprocess.run(['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=bbox', ps],
                         capture_output=True, timeout=300)
    return out.stderr.decode('latin-1').count('%%BoundingBox:')


def codes_on_page(ps, page, tmp):
    png = os.path.join(tmp, 'page%d.png' % page)
    subprocess.run(['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=pnggray', '-r300',
                    '-dFirstPage=%d' % page, '-dLastPage=%d' % page, '-sOutputFile=' + png, ps],
                   check=True, timeout=300)
    out = subprocess.run(['zbarimg', '-q', '--raw', png], capture_output=True, timeout=300)
    return out.stdout.decode('latin-1').splitlines()


def main():
    prefix, jobs = sys.argv[1], sys.argv[2:]
    codes = records(prefix)
    failed = checks = 0
    with tempfile.TemporaryDirectory() as tmp:
        for job in jobs:
            ps = os.path.join(prefix, 'drive_c', job)
            checks += 1
            pages = page_count(ps) if os.path.exists(ps) else 0
            if pages != len(codes):
                failed += 1
                print('FAIL: %s has %d pages for %d records' % (job, pages, len(codes)))
                continue
            for page in (1, len(codes)):
                checks += 1
                found = codes_on_page(ps, page, tmp)
                if found != [codes[page - 1]]:
                    failed += 1
                    print('FAIL: %s page %d: expected %r, zbarimg read %r' % (job, page, codes[page - 1], found))
    print('%d passed, %d failed' % (checks - failed, failed))
    return 1 if failed or not jobs else 0


if __name__ == '__main__':
    sys.exit(main())
