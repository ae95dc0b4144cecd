#!/usr/bin/python3
"""Reads the table the text-record import filled (the model layer's tests,
test TextRecordsImportIntoATable) with Python's sqlite3: the mapped values,
a quoted delimiter and line break kept, the blank line a record of its own,
the first line imported as data when it holds no names.

    check_text_records.py BIN_DIR
"""
import os
import sqlite3
import sys

path = os.path.join(sys.argv[1], "text_records_out", "items.mdb")
if not os.path.exists(path):
    print("missing: %s (run the model layer's tests first)" % path)
    sys.exit(1)
con = sqlite3.connect(path)
rows = [tuple(r) for r in con.execute('SELECT "Name", "Qty", "Note" FROM "Items" ORDER BY rowid')]
expected = [("Pen;blue", 12, "two\nlines"), (None, None, None), ("Ink", 7, None),
            ("Title", None, None), ("Pen;blue", None, None), (None, None, None), ("Ink", None, None)]
if rows != expected:
    print("Items reads as %r" % (rows,))
    sys.exit(1)
print("Items: %d rows as expected" % len(rows))
