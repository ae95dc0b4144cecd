#!/usr/bin/env python3
"""Reads the add-in database the real label editor wrote when the Outlook
add-in handed it two contacts (MailPlugTest.TheRealEditorTakesTheContacts...
copies it to OUT_DIR/real_editor/Addin0001.mdb) with Python's sqlite3: one
row per contact, its three fields in the first three text columns, received
today at midnight, marked temporary.
Usage: check_addin_database.py OUT_DIR"""
import datetime
import os
import sqlite3
import sys

path = os.path.join(sys.argv[1], "real_editor", "Addin0001.mdb")
if not os.path.isfile(path):
    print("FAIL: no add-in database at " + path)
    sys.exit(1)
db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
rows = list(db.execute('SELECT "Received", "Name", "Company", "Department", "Title", "Temporary" '
                       'FROM "AddinRecords" ORDER BY "INDEX"'))
print("rows: %r" % rows)
mark = "\u3012"
expected = [("Ann Lee", mark + "111\r\n1 Main St\r\nAnn Lee Esq.", "111"),
            ("Bo Ek", mark + "222\r\n2 Side Rd\r\nBo Ek Esq.", "222")]
failures = []
if [r[1:4] for r in rows] != expected:
    failures.append("records %r, expected %r" % ([r[1:4] for r in rows], expected))
for r in rows:
    received = datetime.datetime.fromisoformat(str(r[0]))
    if received.time() != datetime.time(0, 0) or abs((datetime.date.today() - received.date()).days) > 1:
        failures.append("received %r, today at midnight expected" % (r[0],))
    if r[4] not in ("", None) or r[5] != 1:
        failures.append("row %r: title empty and temporary expected" % (r,))
for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
