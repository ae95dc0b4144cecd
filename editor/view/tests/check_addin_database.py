#!/usr/bin/python3
"""Reads the add-in database the label window made again (the views layer's
test FrameDatabaseCommands.MadeAddinDatabaseTakesThePreviousVersionsRecords)
with Python's sqlite3: its work table holds the add-in columns (a date, then
nine texts), the record number as primary key and the temporary mark, and
the two records taken over from the previous version's work file, their
second and third texts joined by a line break, both marked temporary.

    check_addin_database.py DBVIEW_OUT_DIR
"""
import os
import sqlite3
import sys

COLUMNS = ["Received", "Name", "Company", "Department", "Title", "Postal Code", "Address", "Telephone", "Fax",
           "E-mail", "INDEX", "Temporary"]


def main():
    path = os.path.join(sys.argv[1], "addin_made.mdb")
    if not os.path.exists(path):
        print("missing: %s (run the views layer's tests first)" % path)
        return 1
    con = sqlite3.connect(path)
    info = con.execute('PRAGMA table_info("AddinRecords")').fetchall()
    names = [row[1] for row in info]
    if names != COLUMNS:
        print("AddinRecords has the columns %r" % (names,))
        return 1
    types = [row[2].upper() for row in info]
    primary = [row[1] for row in info if row[5]]
    if types[0] != "DATETIME" or any(t != "LONGTEXT" for t in types[1:10]) or primary != ["INDEX"]:
        print("AddinRecords types %r, primary key %r" % (types, primary))
        return 1
    rows = [tuple(r) for r in con.execute('SELECT "Name", "Company", "Temporary" FROM "AddinRecords" ORDER BY "INDEX"')]
    expected = [("older one", "older one\r\nsecond", 1), ("older two", "older two\r\nsecond", 1)]
    if rows != expected:
        print("AddinRecords reads as %r" % (rows,))
        return 1
    print("AddinRecords: %d columns, %d records as expected" % (len(names), len(rows)))
    return 0


sys.exit(main())
