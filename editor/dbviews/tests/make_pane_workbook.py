#!/usr/bin/python3
"""Writes the one-sheet workbook that the database pane's tests open, or
checks the copy they edited.

usage: make_pane_workbook.py write FOLDER   (FOLDER/staff.xls, by xlwt)
       make_pane_workbook.py check FILE     (read back by xlrd)

The workbook comes from xlwt, a writer we did not make; xlrd reads it back
before any test uses it, and reads the edited copy after the tests."""
import os
import sys

import xlrd
import xlwt

HEADER = ["Name", "City", "Qty"]
ROWS = [("Ann", "Oslo", 3), ("Bob", "Rome", 4), ("Cid", "Bern", 10)]


def write(folder):
    os.makedirs(folder, exist_ok=True)
    wb = xlwt.Workbook()
    sheet = wb.add_sheet("Staff")
    for c, h in enumerate(HEADER):
        sheet.write(0, c, h)
    for r, row in enumerate(ROWS, start=1):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    path = os.path.join(folder, "staff.xls")
    wb.save(path)
    book = xlrd.open_workbook(path)
    assert book.sheet_names() == ["Staff"], book.sheet_names()
    assert book.name_obj_list == [], book.name_obj_list
    s = book.sheet_by_index(0)
    assert s.row_values(0) == HEADER
    assert [tuple(s.row_values(r)) for r in range(1, s.nrows)] == [(n, c, float(q)) for n, c, q in ROWS]


def check(path):
    """The pane's edit of record 2's City ("Rome" became "Roma") is in the
    file; nothing else changed."""
    s = xlrd.open_workbook(path).sheet_by_index(0)
    got = [s.row_values(r)[:2] for r in range(s.nrows)]
    want = [HEADER[:2], ["Ann", "Oslo"], ["Bob", "Roma"], ["Cid", "Bern"]]
    if got != want:
        print("edited workbook", path, "holds", got, "expected", want)
        sys.exit(1)


if __name__ == "__main__":
    {"write": write, "check": check}[sys.argv[1]](sys.argv[2])
