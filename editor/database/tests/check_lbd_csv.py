#!/usr/bin/python3
"""Reads the CSV file the older label database block was converted into
(the model layer's tests, suite LbdToCsv) with Python's csv module: the
header and every value in its own field, commas, quotes and line breaks
kept.

    check_lbd_csv.py BIN_DIR
"""
import csv
import os
import sys

path = os.path.join(sys.argv[1], "lbd_out", "block.csv")
if not os.path.exists(path):
    print("missing: %s (run the model layer's tests first)" % path)
    sys.exit(1)
with open(path, newline="", encoding="cp1252") as f:
    rows = list(csv.reader(f))
expected = [["Name", "A.B [1]", "Note"], ["Ann, Lee", 'say "hi"', "two\r\nlines"], ["Bob", "", ""]]
if rows != expected:
    print("block.csv reads as %r" % (rows,))
    sys.exit(1)
print("block.csv: header and %d records as expected" % (len(rows) - 1))
