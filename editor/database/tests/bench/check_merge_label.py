#!/usr/bin/python3
"""Checks the merge benchmark's job on a label printer (Wine's PostScript
driver with the label printer's description, the 62 mm x 29 mm medium):
ghostscript counts the pages (one per record) and rasterises the first and
the last at 300 dpi; each page must have the medium's size, zbarimg must
read on it the code of its record, and the bars with their quiet zones must
lie inside the printable part of the label.
Arguments: the Wine prefix, then the job's file below its drive_c."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

# The records file and the page count, read as the merged print jobs'
# checker reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'print'))
from check_merge_print import page_count, records  # noqa: E402

DPI = 300
# The medium (PaperDimension 176 x 82 points) in dots at 300 dpi. The
# label printers' descriptions print their papers from the corner (their
# ImageableArea is the whole paper), so the printable part is the label.
PAGE = (round(176 * DPI / 72), round(82 * DPI / 72))
PRINTABLE = (0, 0, PAGE[0], PAGE[1])
# The quiet zone Code 128 needs on each side: ten modules of the narrowest
# bar the benchmark prints on a label (two dots at 300 dpi).
QUIET = 10 * 2


def bar_extent(png):
    """The left and right ends of the bars: over the rows that cross many
    dark and light runs (a barcode's rows, not a text's), the first and the
    last dark column. None when no row looks like bars."""
    with Image.open(png) as im:
        im = im.convert('L')
        w, h = im.size
        px = im.load()
    left, right = w, -1
    for y in range(h):
        dark = [px[x, y] < 128 for x in range(w)]
        runs = sum(1 for x in range(1, w) if dark[x] and not dark[x - 1])
        if runs >= 30:
            left = min(left, dark.index(True))
            right = max(right, w - 1 - dark[::-1].index(True))
    return None if right < 0 else (left, right)


def check_page(ps, page, code, tmp):
    """What is wrong with one page, or an empty list."""
    png = os.path.join(tmp, 'label%d.png' % page)
    subprocess.run(['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=pnggray', '-r%d' % DPI,
                    '-dFirstPage=%d' % page, '-dLastPage=%d' % page, '-sOutputFile=' + png, ps],
                   check=True, timeout=300)
    problems = []
    with Image.open(png) as im:
        size = im.size
    if abs(size[0] - PAGE[0]) > 2 or abs(size[1] - PAGE[1]) > 2:
        problems.append('page %d is %d x %d dots, not the label\'s %d x %d' % (page, size[0], size[1], *PAGE))
    found = subprocess.run(['zbarimg', '-q', '--raw', png], capture_output=True,
                           timeout=300).stdout.decode('latin-1').splitlines()
    if found != [code]:
        problems.append('page %d: expected %r, zbarimg read %r' % (page, code, found))
    bars = bar_extent(png)
    if bars is None:
        problems.append('page %d shows no bars' % page)
    elif bars[0] - QUIET < PRINTABLE[0] or bars[1] + QUIET > PRINTABLE[2]:
        problems.append('page %d: the bars run from dot %d to %d, the printable part with the quiet zones only '
                        'from %d to %d' % (page, bars[0], bars[1], PRINTABLE[0] + QUIET, PRINTABLE[2] - QUIET))
    return problems


def main():
    prefix, job = sys.argv[1], sys.argv[2]
    codes = records(prefix)
    ps = os.path.join(prefix, 'drive_c', job)
    pages = page_count(ps) if os.path.exists(ps) else 0
    if pages != len(codes):
        print('FAIL: %s has %d pages for %d records' % (job, pages, len(codes)))
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for page in (1, len(codes)):
            problems += check_page(ps, page, codes[page - 1], tmp)
    for p in problems:
        print('FAIL: ' + p)
    if not problems:
        print('%d labels of 62 mm x 29 mm, the first and the last read by zbarimg within the label' % pages)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
