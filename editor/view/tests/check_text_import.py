#!/usr/bin/python3
"""Reads the copies the text-import dialog wrote for the text engine (the
views layer's tests, suite TextImportDialog) with Python's csv module: every
field in its own column, a delimiter and a line break inside a field kept.

    check_text_import.py OUT_DIR
"""
import csv
import os
import sys

out_dir = sys.argv[1]
expected = [["Name", "Note", "City"], ["Ann", "x;y", "Oslo"], ["Bob", "", "Rome"],
            ["Cid", "two\nlines", "Bern"], ["Dee Q", "a,b", "Lund"]]
failed = False
for name, delimiter in (("people_csv.csv", ","), ("people_tab.csv", "\t")):
    path = os.path.join(out_dir, name)
    if not os.path.exists(path):
        print("missing: %s (run the views layer's tests first)" % path)
        failed = True
        continue
    with open(path, newline="", encoding="cp1252") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    if rows != expected:
        print("%s reads as %r" % (name, rows))
        failed = True
    else:
        print("%s: %d records as expected" % (name, len(rows) - 1))
sys.exit(1 if failed else 0)
