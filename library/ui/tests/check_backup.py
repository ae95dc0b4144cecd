#!/usr/bin/python3
"""Reads the backup file the views' tests made (library_backup.pld) with
Python's sqlite3: the backed-up folder Shop\\2006 with the exported bit, its
ancestor and its subtree, and the rows of the folder and its subtree with
each file's times and bytes in FILEDATA."""
import sqlite3
import struct
import sys

out = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


db = sqlite3.connect("file:%s/library_backup.pld?mode=ro" % out, uri=True)
tables = set(r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'"))
for t in ("ContentsLibrary", "ContentsTransfer", "FolderLibrary", "FolderTransfer"):
    check(t in tables, "table %s missing in %s" % (t, sorted(tables)))
rows = db.execute('SELECT LOCATION, FOLDERATR, PRTID, FOLDERID FROM FolderLibrary ORDER BY "INDEX"').fetchall()
check(rows == [("~UnclassifiedFolder\\Shop", 0, 0, 100), ("~UnclassifiedFolder\\Shop\\2006", 0x10000, 0, 101),
               ("~UnclassifiedFolder\\Shop\\2006\\Q1", 0, 0, 102)], "FolderLibrary %s" % (rows,))
check(db.execute("SELECT COUNT(*) FROM FolderTransfer").fetchone() == (0,), "FolderTransfer not empty")
check(db.execute("SELECT COUNT(*) FROM ContentsTransfer").fetchone() == (0,), "ContentsTransfer not empty")
rows = db.execute('SELECT FOLDERID, VFILENAME, FILEPATH, FILEDATA FROM ContentsLibrary ORDER BY VFILENAME').fetchall()
expected = [(101, "bk_b.txt", b"beta\0bytes"), (101, "bk_c.txt", b"gamma"), (102, "bk_e.txt", b"epsilon")]
check([(r[0], r[1]) for r in rows] == [(e[0], e[1]) for e in expected], "ContentsLibrary %s" % ([r[:2] for r in rows],))
for r, e in zip(rows, expected):
    blob = bytes(r[3] or b"")
    check(len(blob) == 24 + len(e[2]), "%s FILEDATA length %d" % (e[1], len(blob)))
    check(blob[24:] == e[2], "%s bytes %r" % (e[1], blob[24:]))
    # Three FILETIMEs (creation, last access, last write) come first.
    created, accessed, written = struct.unpack("<3Q", blob[:24])
    check(written > 116444736000000000, "%s last-write time %d" % (e[1], written))
    check(r[2].endswith("\\" + e[1]), "%s path %s" % (e[1], r[2]))
check(db.execute("PRAGMA integrity_check").fetchone() == ("ok",), "integrity")
for f in failures:
    print("FAIL:", f)
print("checked with", len(failures), "failures")
sys.exit(1 if failures else 0)
