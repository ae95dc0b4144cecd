#!/usr/bin/env python3
"""Reads the database file left by the record-deleting test with Python's
sqlite3: positions 2 and 3 of A..E were deleted, then the first record."""
import sqlite3
import sys

path = sys.argv[1] + "/dbrecords_out/delete.mdb"
con = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
names = [r[0] for r in con.execute('SELECT "Name" FROM "Work]s" ORDER BY "INDEX"')]
if names != ["D", "E"]:
    print("unexpected records:", names)
    sys.exit(1)
print("records left:", names)
