#!/usr/bin/python3
"""Reads the workbooks that wxdb_tests changed with xlrd and olefile.

blocks-edit.xls: with Excel's row blocks, the sheet index and each block's
cell offsets point where they should after edits and an added row.
edit.xls: the edits and the added row of the test, every other cell of every
sheet as in book.xls, the records of the unchanged sheets and of the workbook
globals (but the sheet positions) byte for byte, and a sound compound file
with the same streams. far.xls: the far cell and the cells written. failed.xls: byte for byte the
original."""
import datetime
import os
import struct
import sys

import olefile
import xlrd

out = os.path.join(sys.argv[1], "xls")
book_path = os.path.join(out, "book.xls")
edit_path = os.path.join(out, "edit.xls")
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def records(stream, start):
    """Records of the substream at start through its EOF, and its end."""
    recs, pos, depth = [], start, 0
    while True:
        rtype, length = struct.unpack_from("<HH", stream, pos)
        recs.append((rtype, stream[pos:pos + 4 + length]))
        pos += 4 + length
        depth += rtype == 0x0809
        if rtype == 0x000A:
            depth -= 1
            if depth == 0:
                return recs, pos


def substreams(stream):
    globals_, end = records(stream, 0)
    sheets = {}
    for rtype, raw in globals_:
        if rtype == 0x0085:
            pos = struct.unpack_from("<I", raw, 4)[0]
            name_len = raw[10]
            name = raw[12:12 + name_len].decode("latin-1") if raw[11] == 0 else raw[12:12 + 2 * name_len].decode("utf-16-le")
            sheets[name] = records(stream, pos)[0]
    return globals_, sheets


old = xlrd.open_workbook(book_path, formatting_info=True)
new = xlrd.open_workbook(edit_path, formatting_info=True)
check(new.sheet_names() == old.sheet_names(), "sheet names")
EDITED = {
    ("Data", 1, 0): (xlrd.XL_CELL_TEXT, "Anne"),
    ("Data", 1, 1): (xlrd.XL_CELL_NUMBER, 5.0),
    ("Data", 2, 4): (xlrd.XL_CELL_BOOLEAN, 1),
    ("Data", 2, 5): (xlrd.XL_CELL_TEXT, "changed"),
    ("Data", 4, 0): (xlrd.XL_CELL_TEXT, "Dora"),
    ("Data", 4, 1): (xlrd.XL_CELL_NUMBER, 6.0),
    ("Data", 4, 2): (xlrd.XL_CELL_NUMBER, 1.5),
    ("Data", 4, 3): (xlrd.XL_CELL_DATE, xlrd.xldate.xldate_from_date_tuple((2025, 1, 31), 0)),
    ("Data", 4, 4): (xlrd.XL_CELL_BOOLEAN, 0),
    ("Data", 4, 5): (xlrd.XL_CELL_TEXT, "m"),
}
for name in old.sheet_names():
    a, b = old.sheet_by_name(name), new.sheet_by_name(name)
    for r in range(max(a.nrows, b.nrows)):
        for c in range(max(a.ncols, b.ncols)):
            got = b.cell(r, c) if r < b.nrows and c < b.ncols else None
            got_tv = (got.ctype, got.value) if got else (xlrd.XL_CELL_EMPTY, "")
            if (name, r, c) in EDITED:
                check(got_tv == EDITED[(name, r, c)], "%s!%d,%d is %r" % (name, r, c, got_tv))
                continue
            was = a.cell(r, c) if r < a.nrows and c < a.ncols else None
            was_tv = (was.ctype, was.value) if was else (xlrd.XL_CELL_EMPTY, "")
            if was_tv[0] == xlrd.XL_CELL_BLANK:
                was_tv = (xlrd.XL_CELL_EMPTY, "")
            if got_tv[0] == xlrd.XL_CELL_BLANK:
                got_tv = (xlrd.XL_CELL_EMPTY, "")
            check(got_tv == was_tv, "%s!%d,%d changed from %r to %r" % (name, r, c, was_tv, got_tv))
data = new.sheet_by_name("Data")
# The added row's cells take their formats from the cells above them.
for c, kind in ((2, "$"), (3, "YYYY")):
    fmt = new.format_map[new.xf_list[data.cell_xf_index(4, c)].format_key].format_str
    check(kind in fmt, "format of the added row's column %d is %r" % (c, fmt))
check(data.cell_xf_index(1, 1) == old.sheet_by_name("Data").cell_xf_index(1, 1), "edited cell kept its format")

ole = olefile.OleFileIO(edit_path)
check(sorted(ole.listdir()) == sorted(olefile.OleFileIO(book_path).listdir()), "streams of the compound file")
old_stream = olefile.OleFileIO(book_path).openstream("Workbook").read()
new_stream = ole.openstream("Workbook").read()
og, osheets = substreams(old_stream)
ng, nsheets = substreams(new_stream)
check(len(og) == len(ng), "number of global records")
for (t1, r1), (t2, r2) in zip(og, ng):
    if t1 == 0x0085:
        check(r1[:4] + r1[8:] == r2[:4] + r2[8:], "sheet entry beyond its position")
    else:
        check(r1 == r2, "global record 0x%04x changed" % t1)
for name in ("My Sheet", "Other"):
    check(osheets[name] == nsheets[name], "records of the sheet %s" % name)
# The formulas of the edited sheet are kept as they were.
check([r for t, r in osheets["Data"] if t == 0x0006] == [r for t, r in nsheets["Data"] if t == 0x0006],
      "formula records of Data")



def check_blocks(path):
    """The sheet's INDEX names each DBCELL; each DBCELL points back at its
    block's first ROW record and, row by row, at each row's first cell."""
    stream = olefile.OleFileIO(path).openstream("Workbook").read()
    _, sheets = substreams(stream)
    at, by_pos = None, {}
    pos = struct.unpack_from("<I", [r for t, r in records(stream, 0)[0] if t == 0x0085][0], 4)[0]
    for rtype, raw in sheets["Rows"]:
        by_pos[pos] = (rtype, raw)
        pos += len(raw)
    index = [raw for rtype, raw in sheets["Rows"] if rtype == 0x020B]
    check(len(index) == 1, "%s: one INDEX record" % path)
    idx = index[0]
    rw_mic, rw_mac = struct.unpack_from("<II", idx, 8)
    rows = [struct.unpack_from("<H", raw, 4)[0] for t, raw in sheets["Rows"] if t == 0x0208]
    check((rw_mic, rw_mac) == (min(rows), max(rows) + 1), "%s: INDEX rows %r" % (path, (rw_mic, rw_mac)))
    dbcells = struct.unpack_from("<%dI" % ((len(idx) - 20) // 4), idx, 20)
    check(len(dbcells) == sum(1 for t, _ in sheets["Rows"] if t == 0x00D7), "%s: DBCELL count" % path)
    for db in dbcells:
        rtype, raw = by_pos.get(db, (None, b""))
        check(rtype == 0x00D7, "%s: INDEX names no DBCELL at %d" % (path, db))
        if rtype != 0x00D7:
            continue
        first = db - struct.unpack_from("<I", raw, 4)[0]
        offsets = struct.unpack_from("<%dH" % ((len(raw) - 8) // 2), raw, 8)
        check(by_pos.get(first, (None,))[0] == 0x0208, "%s: DBCELL at %d points at no ROW" % (path, db))
        cell = first + 20
        for k, off in enumerate(offsets):
            row_rec = by_pos.get(first + 20 * k, (None, b""))
            check(row_rec[0] == 0x0208, "%s: ROW %d of the block" % (path, k))
            if off == 0 and k > 0:
                continue
            cell += off
            got = by_pos.get(cell, (None, b"\0" * 8))
            check(got[0] not in (None, 0x0208, 0x00D7) and got[1][4:6] == row_rec[1][4:6],
                  "%s: DBCELL offset %d of block at %d" % (path, k, db))


check_blocks(os.path.join(out, "blocks.xls"))
check_blocks(os.path.join(out, "blocks-edit.xls"))
rows = xlrd.open_workbook(os.path.join(out, "blocks-edit.xls")).sheet_by_index(0)
want = [["Key", "N"]] + [["r%d" % i, float(i)] for i in range(1, 40)] + [["r40", 40.0]]
want[5][0] = "a much longer key for row five"
want[35][1] = 350.5
check([rows.row_values(r) for r in range(rows.nrows)] == want, "values of blocks-edit.xls")

# range.xls: a cell written into an empty row between others, and a row
# added inside a transaction.
ranged = xlrd.open_workbook(os.path.join(out, "range.xls"))
check(ranged.sheet_by_name("Other").row_values(2)[:1] == ["middle"], "range.xls: the cell of the empty row")
check(ranged.sheet_by_name("Other").row_values(4)[1] == 42.0, "range.xls: the row below it")
check(ranged.sheet_by_name("Data").row_values(4)[:2] == ["Fay", 2.0], "range.xls: the added row")
check(ranged.sheet_by_name("Data").row_values(2)[1] == 9.0, "range.xls: the edit through the named range")

# far.xls: the sheet of one far cell (row 65,283, column 255) with the two
# cells the test wrote, one of them new in the far row.
far = xlrd.open_workbook(os.path.join(out, "far.xls")).sheet_by_name("Far")
check(far.nrows == 65284 and far.ncols == 256, "far.xls: the sheet's size")
check(far.row_values(1)[:2] == ["Row 1", 7.5], "far.xls: the written count")
check(far.cell_value(65283, 0) == "last" and far.cell_value(65283, 255) == "far", "far.xls: the far row")
check(all(far.cell_type(r, 0) == xlrd.XL_CELL_EMPTY for r in range(4, 65283)), "far.xls: the rows between")

failed = os.path.join(out, "failed.xls")
check(open(failed, "rb").read() == open(book_path, "rb").read(), "failed.xls differs from the original")

for f in failures:
    print("FAIL:", f)
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
