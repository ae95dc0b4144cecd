#!/usr/bin/python3
"""Reads the library index the data tests made (new_library.idx) with
Python's sqlite3: the four tables, their columns in order, nullability, the
keys, and the row with its file blob."""
import sqlite3
import struct
import sys

out = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


db = sqlite3.connect("file:%s/new_library.idx?mode=ro" % out, uri=True)
tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")]
for t in ("ContentsLibrary", "ContentsTransfer", "FolderLibrary", "FolderTransfer"):
    check(t in tables, "table %s missing in %s" % (t, tables))

contents = ["FOLDERID", "FILEPATH", "VFILENAME", "TITLE", "URL", "KEYWORD", "TIME", "PRINTED", "RESERVED",
            "BITMAP", "THUMBNAILTIME", "TRANSATR", "FILEDATA", "INDEX"]
folders = ["LOCATION", "FOLDERATR", "PRTID", "FOLDERID", "INDEX"]
for t, cols, key in (("ContentsLibrary", contents, ["FOLDERID", "VFILENAME"]),
                     ("ContentsTransfer", contents, ["FOLDERID", "VFILENAME"]),
                     ("FolderLibrary", folders, ["FOLDERID"]), ("FolderTransfer", folders, ["FOLDERID"])):
    info = db.execute("PRAGMA table_info('%s')" % t).fetchall()
    check([r[1] for r in info] == cols, "%s columns %s" % (t, [r[1] for r in info]))
    notnull = [r[1] for r in info if r[3]]
    # The key's columns never hold an empty value; of the others only the
    # printed flag.
    expected = [c for c in cols if c in key or c == "PRINTED"]
    check(notnull == expected, "%s not-null columns %s" % (t, notnull))
    pk = [r[1] for r in sorted(info, key=lambda r: r[5]) if r[5]]
    sql = db.execute("SELECT sql FROM sqlite_master WHERE name=?", (t,)).fetchone()[0]
    check('CONSTRAINT "PrimaryKey" PRIMARY KEY' in sql, "%s primary key name in %s" % (t, sql))
    check(pk == key, "%s primary key %s" % (t, pk))
    uniques = [r for r in db.execute("PRAGMA index_list('%s')" % t) if r[2] == 1]
    ucols = [[c[2] for c in db.execute("PRAGMA index_info('%s')" % u[1])] for u in uniques]
    check(["INDEX"] in ucols, "%s unique key on INDEX: %s" % (t, ucols))
    check('CONSTRAINT "UniqueKey" UNIQUE' in sql, "%s unique key name in %s" % (t, sql))

rows = db.execute('SELECT FOLDERID, VFILENAME, PRINTED, FILEDATA, "INDEX" FROM ContentsLibrary').fetchall()
check(len(rows) == 1, "rows %s" % (rows,))
if rows:
    folder, name, printed, blob, index = rows[0]
    check((folder, name, index) == (1, "Item.lbl", 1), "row %s" % ((folder, name, index),))
    check(printed in (1, -1, True), "printed %r" % (printed,))
    check(blob is not None and blob[24:] == b"hello library", "blob %r" % (blob,))
    if blob:
        times = struct.unpack("<3Q", blob[:24])
        check(all(t > 116444736000000000 for t in times), "file times %s" % (times,))
check(db.execute("PRAGMA integrity_check").fetchone() == ("ok",), "integrity")
for f in failures:
    print("FAIL:", f)
print("checked with", len(failures), "failures")
sys.exit(1 if failures else 0)
