#!/usr/bin/python3
"""Reads the database files wxdb_tests made through the layer's catalog with
Python's sqlite3, an independent reader: tables, columns, nullability, the
counter with its primary and unique keys, rows, saved queries, and the
compacted copy."""
import sqlite3
import sys

out = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def read(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    info = {}
    tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")]
    check("Items" in tables and "Notes" in tables, "%s: tables %s" % (path, tables))
    cols = {r[1]: r for r in db.execute("PRAGMA table_info('Items')")}
    check(list(cols) == ["ID", "Code", "Name", "Price", "Born", "Active"], "%s: columns %s" % (path, list(cols)))
    # (cid, name, type, notnull, default, pk)
    check(cols["ID"][2] == "INTEGER" and cols["ID"][5] == 1, "%s: ID %s" % (path, cols["ID"]))
    check(cols["Code"][3] == 1 and cols["Code"][2].startswith("VARCHAR(20)"), "%s: Code %s" % (path, cols["Code"]))
    check(cols["Name"][3] == 0 and cols["Price"][3] == 0 and cols["Born"][3] == 0, "%s: nullable columns" % path)
    check(cols["Active"][3] == 1 and cols["Active"][4] == "0", "%s: Active %s" % (path, cols["Active"]))
    sql = db.execute("SELECT sql FROM sqlite_master WHERE name='Items'").fetchone()[0]
    check("AUTOINCREMENT" in sql.upper(), "%s: counter missing in %s" % (path, sql))
    uniques = [r for r in db.execute("PRAGMA index_list('Items')") if r[2] == 1]
    ucols = [[c[2] for c in db.execute("PRAGMA index_info('%s')" % u[1])] for u in uniques]
    check(["Code"] in ucols, "%s: unique key on Code: %s" % (path, ucols))
    rows = db.execute("SELECT ID, Code, Name, Price, Born, Active FROM Items ORDER BY ID").fetchall()
    check(rows == [(1, "A1", "first", 1.25, "1991-03-20 13:05:00", 0), (2, "B2", None, 2.0, None, 0),
                   (3, "C3", "third", None, None, 0)], "%s: rows %s" % (path, rows))
    seq = db.execute("SELECT seq FROM sqlite_sequence WHERE name='Items'").fetchone()
    check(seq == (3,), "%s: counter at %s" % (path, seq))
    fks = db.execute("PRAGMA foreign_key_list('Notes')").fetchall()
    check(len(fks) == 1 and fks[0][2] == "Items" and fks[0][3] == "ItemID" and fks[0][4] == "ID",
          "%s: foreign key %s" % (path, fks))
    notes = db.execute("SELECT NoteNo, ItemID, Text FROM Notes ORDER BY NoteNo").fetchall()
    check(notes == [(1, 2, "note for B2"), (2, 3, "note for C3")], "%s: notes %s" % (path, notes))
    queries = db.execute("SELECT kind, name FROM wxdb_query ORDER BY rowid").fetchall()
    check(queries == [("P", "ByCode"), ("P", "~sq_hidden"), ("P", "Cheap"), ("V", "AllItems"), ("V", "Named")],
          "%s: saved queries %s" % (path, queries))
    check(db.execute("PRAGMA integrity_check").fetchone() == ("ok",), "%s: integrity" % path)
    db.close()


read(out + "/adox.mdb")
read(out + "/adox_compact.mdb")
for f in failures:
    print("FAIL:", f)
print("checked", "with", len(failures), "failures")
sys.exit(1 if failures else 0)
