#!/usr/bin/python3
"""Reads the table the text-record import filled (the model layer's tests,
test TextRecordsImportIntoATable) with Python's sqlite3: the mapped values,
a quoted delimiter and line break kept, the blank line a record of its own,
the first line imported as data when it holds no names.

Then the table of unmapped fields (test UnmappedFieldsTakeWhatTheyAllow...):
a text cut to its size, false for a boolean, one zero byte for binary data,
the column default's text, "" where an empty text is allowed, a readable
date kept and an unreadable one left empty. Last the work table of an
add-in database after an import in work-table mode: the same midnight date
in both records and the temporary mark on each.

    check_text_records.py BIN_DIR
"""
import os
import sqlite3
import sys


def read_rows(name, query):
    """The rows of the query in the database file the tests wrote as NAME."""
    path = os.path.join(sys.argv[1], "text_records_out", name)
    if not os.path.exists(path):
        print("missing: %s (run the model layer's tests first)" % path)
        sys.exit(1)
    con = sqlite3.connect(path)
    return [tuple(r) for r in con.execute(query)]


rows = read_rows("items.mdb", 'SELECT "Name", "Qty", "Note" FROM "Items" ORDER BY rowid')
expected = [("Pen;blue", 12, "two\nlines"), (None, None, None), ("Ink", 7, None),
            ("Title", None, None), ("Pen;blue", None, None), (None, None, None), ("Ink", None, None)]
if rows != expected:
    print("Items reads as %r" % (rows,))
    sys.exit(1)
print("Items: %d rows as expected" % len(rows))

rows = read_rows("defaults.mdb", 'SELECT "Name", "Done", "Pic", "Code", "Note", "Day", "Memo" FROM "Items" ORDER BY rowid')
ok = len(rows) == 2
if ok:
    first, second = rows
    ok = (first[:5] == ("Penc", 0, b"\x00", "it's", "") and second[:5] == ("Ink", 0, b"\x00", "it's", "")
          and str(first[5]).startswith("2026-03-05") and second[5] is None and first[6] is None and second[6] is None)
if not ok:
    print("defaults: Items reads as %r" % (rows,))
    sys.exit(1)
print("defaults: %d rows as expected" % len(rows))

rows = read_rows("worktable.mdb", 'SELECT "Received", "Name", "Temporary" FROM "AddinRecords" ORDER BY "INDEX"')
ok = (len(rows) == 2 and [r[1] for r in rows] == ["Ann", "Bob"] and all(r[2] == 1 for r in rows)
      and rows[0][0] is not None and str(rows[0][0]).endswith("00:00:00") and rows[0][0] == rows[1][0])
if not ok:
    print("worktable: AddinRecords reads as %r" % (rows,))
    sys.exit(1)
print("worktable: %d rows marked temporary, dated %s" % (len(rows), rows[0][0]))
