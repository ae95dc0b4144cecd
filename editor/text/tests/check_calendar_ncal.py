#!/usr/bin/python3
"""Compares the calendar's day layout (each day's row and column, written by
the model tests for every month 1971..2037, weeks from Sunday and from
Monday) with ncal's month layout under TZ=Europe/Berlin."""
import collections
import os
import subprocess
import sys

def ncal_year(year, monday):
    """Each month's days of a year as ncal lays them out: day -> (week row
    from 1, column from 0). ncal prints three months side by side, each 22
    characters wide, six week lines under each weekday header."""
    env = dict(os.environ, TZ="Europe/Berlin", LC_ALL="C")
    lines = subprocess.run(["ncal", "-b", "-h", "-M" if monday else "-S", str(year)],
                           capture_output=True, text=True, check=True, env=env).stdout.split("\n")
    heads = [i for i, l in enumerate(lines) if l.startswith("Mo Tu" if monday else "Su Mo")]
    months = {}
    for block, h in enumerate(heads):
        for c in range(3):
            days = {}
            for row in range(1, 7):
                line = lines[h + row] if h + row < len(lines) else ""
                for col in range(7):
                    cell = line[c * 22 + col * 3:c * 22 + col * 3 + 2].strip()
                    if cell:
                        days[int(cell)] = (row, col)
            months[block * 3 + c + 1] = days
    return months

def main():
    months = collections.defaultdict(list)
    for line in open(sys.argv[1]):
        y, m, top, d, base, col = map(int, line.split())
        months[(y, m, top)].append((d, base, col))
    expected = 2 * (2037 - 1971 + 1) * 12
    if len(months) != expected:
        print("expected %d months, got %d" % (expected, len(months)))
        return 1
    years = {(y, top) for y, _, top in months}
    layouts = {}
    for y, top in years:
        for m, days in ncal_year(y, top == 1).items():
            layouts[(y, m, top)] = days
    bad = 0
    for (y, m, top), days in sorted(months.items()):
        bases = sorted({b for _, b, _ in days})
        got = {d: (bases.index(b) + 1, c) for d, b, c in days}
        want = layouts.get((y, m, top))
        if got != want:
            bad += 1
            if bad <= 5:
                print("%d-%02d top %d: got %s want %s" % (y, m, top, sorted(got.items())[:8], sorted(want.items())[:8]))
    print("%d of %d months differ" % (bad, len(months)))
    return 1 if bad else 0

sys.exit(main())
