#!/usr/bin/env python3
"""Reads the database files left by the database document's tests with
Python's sqlite3: the undone edit, the table made by CreateDatabase (its
columns, nullability and keys) and the data kept by a compaction."""
import sqlite3
import subprocess
import sys

out = sys.argv[1] + "/dbdoc_out/"
failures = []


def connect(name):
    return sqlite3.connect("file:" + out + name + "?mode=ro", uri=True)


# The workbook edited through the database document: the changed cell and
# the added record, every other cell and sheet as xlwt wrote them.
import xlrd

book = xlrd.open_workbook(out + "edited.xls")
original = xlrd.open_workbook(sys.argv[1] + "/wxdb_out/xls/book.xls")
if book.sheet_names() != original.sheet_names():
    failures.append("edited.xls: sheets %r" % book.sheet_names())
else:
    data, before = book.sheet_by_name("Data"), original.sheet_by_name("Data")
    if data.nrows != before.nrows + 1:
        failures.append("edited.xls: %d rows in Data" % data.nrows)
    elif data.cell_value(2, 0) != "Berta" or data.cell_value(4, 0) != "Dora" or data.cell_value(4, 1) != 5:
        failures.append("edited.xls: edited cells %r %r" % (data.row_values(2), data.row_values(4)))
    else:
        for r in range(before.nrows):
            for c in range(before.ncols):
                if (r, c) != (2, 0) and data.cell(r, c).value != before.cell(r, c).value:
                    failures.append("edited.xls: Data cell %d,%d changed" % (r, c))
    for name in book.sheet_names()[1:]:
        a, b = book.sheet_by_name(name), original.sheet_by_name(name)
        if [a.row_values(r) for r in range(a.nrows)] != [b.row_values(r) for r in range(b.nrows)]:
            failures.append("edited.xls: sheet %s changed" % name)

con = connect("undo.mdb")
names = [r[0] for r in con.execute('SELECT "Name" FROM "People" ORDER BY rowid')]
if names != ["Ann", "Bob", "Cy"]:
    failures.append("undo.mdb: the edit was not undone: %r" % names)

con = connect("created.mdb")
cols = con.execute('PRAGMA table_info("Work")').fetchall()  # cid, name, type, notnull, default, pk
if [c[1] for c in cols] != ["Name", "Flag", "Amount", "INDEX", "Temporary"]:
    failures.append("created.mdb: columns %r" % [c[1] for c in cols])
else:
    notnull = {c[1]: c[3] for c in cols}
    if notnull != {"Name": 0, "Flag": 1, "Amount": 0, "INDEX": 0, "Temporary": 0}:
        failures.append("created.mdb: not-null flags %r" % notnull)
    pk = [c[1] for c in cols if c[5]]
    if pk != ["INDEX"]:
        failures.append("created.mdb: primary key on %r" % pk)
    uniques = []
    for idx in con.execute('PRAGMA index_list("Work")').fetchall():  # seq, name, unique, origin, partial
        idx_cols = [r[2] for r in con.execute('PRAGMA index_info("%s")' % idx[1].replace('"', '""'))]
        if idx[2]:
            uniques.append(idx_cols)
    # Exactly two keys: the primary key and one unique key, both on INDEX.
    if uniques != [["INDEX"]]:
        failures.append("created.mdb: unique keys %r" % uniques)
    rows = con.execute('SELECT "Name", "Flag", "INDEX" FROM "Work" ORDER BY "INDEX"').fetchall()
    if [(r[0], r[2]) for r in rows] != [("a", 1), ("b", 2)]:
        failures.append("created.mdb: rows %r" % rows)

con = connect("compact/list.mdb")
names = sorted(r[0] for r in con.execute('SELECT "Name" FROM "People"'))
if names != ["Ann", "Bob"]:
    failures.append("compact/list.mdb: records %r" % names)

# The XML record set: well-formed, and the rows the document read (sorted
# by ID) are those xmllint finds in it.
rowset = out + "rows.xml"
if subprocess.run(["xmllint", "--noout", rowset]).returncode != 0:
    failures.append("rows.xml is not well-formed")
else:
    def xpath(expr):
        return subprocess.run(["xmllint", "--xpath", expr, rowset], check=True, capture_output=True,
                              text=True).stdout.strip()
    n = int(float(xpath("count(//*[local-name()='data']/*[local-name()='row'])")))
    rows = []
    for i in range(1, n + 1):
        row = "//*[local-name()='data']/*[local-name()='row'][%d]" % i
        rows.append((int(xpath("string(%s/@ID)" % row)), xpath("string(%s/@Name)" % row)))
    expected = "".join("%d=%s\n" % r for r in sorted(rows))
    with open(out + "rows_read.txt", encoding="latin-1", newline="") as f:
        read = f.read()
    if read != expected:
        failures.append("rows_read.txt %r, xmllint %r" % (read, expected))

for f in failures:
    print(f)
if failures:
    sys.exit(1)
print("database files as expected")
