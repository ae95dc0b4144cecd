#!/usr/bin/python3
"""Reads the files the table tests leave in <dir> outside Wine.

table.lbl (TableModelTest.LabelWithTableIsSavedForTheOutsideReader) is opened
with olefile and its table record walked by the stored layout: the common
object part, format version 110, AutoSize and KeepSize words, the counts, the
edge arrays, then every cell as an archived object (class record, column and
row, spans, a null content, the reserved DWORD, the 12-byte fill) and the
reserved DWORD at the end.

export.csv (TableModelTest.ExportCsvWritesEveryTextCellQuoted) is read back
with Python's csv module."""
import csv
import os
import struct
import sys

import olefile

folder = sys.argv[1]


def fail(path, msg):
    sys.exit("%s: %s" % (path, msg))


class Reader:
    def __init__(self, data, pos, path):
        self.data, self.p, self.path = data, pos, path

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.p)
        self.p += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def string(self):
        n = self.take("B")
        if n == 0xFF:
            n = self.take("H")
            if n == 0xFFFF:
                n = self.take("I")
        s = self.data[self.p:self.p + n]
        self.p += n
        return s

    def count(self):
        n = self.take("H")
        return self.take("I") if n == 0xFFFF else n


# ---- the label ----
path = os.path.join(folder, "table.lbl")
ole = olefile.OleFileIO(path)
data = ole.openstream("Contents").read()
tag = data.find(b"CTableObj")
if tag < 0:
    fail(path, "no CTableObj class record")
new_class, schema, name_len = struct.unpack_from("<HHH", data, tag - 6)
if (new_class, schema, name_len) != (0xFFFF, 0, 9):
    fail(path, "class record %r" % ((hex(new_class), schema, name_len),))
r = Reader(data, tag + 9, path)
rect = r.take("4i")
if rect != (100, 100, 1001, 501):
    fail(path, "rectangle %r" % (rect,))
r.take("H")        # kind
r.take("7I")       # pen and brush
back = r.take("I")
if not back & 0x80000000:
    fail(path, "no extension mark on the background colour")
r.take("HHI")      # raster operation, angle, field
ext = r.take("H")
r.p += ext
r.string()
r.string()
version, autosize, keepsize = r.take("HHH")
if version != 110:
    fail(path, "format version %d" % version)
if (autosize, keepsize) != (0, 1):
    fail(path, "AutoSize, KeepSize %r" % ((autosize, keepsize),))
columns, rows = r.take("ii")
if (columns, rows) != (3, 2):
    fail(path, "counts %r" % ((columns, rows),))
col_edges = [r.take("i") for _ in range(r.count())]
row_edges = [r.take("i") for _ in range(r.count())]
if col_edges != [0, 300, 600, 900] or row_edges != [0, 200, 400]:
    fail(path, "edges %r %r" % (col_edges, row_edges))
ncells = r.count()
cells = []
class_index = None
for n in range(ncells):
    w = r.take("H")
    if w == 0xFFFF:
        schema, name_len = r.take("HH")
        name = data[r.p:r.p + name_len]
        r.p += name_len
        if name != b"CTableCell" or schema != 0:
            fail(path, "cell class %r schema %d" % (name, schema))
    elif not w & 0x8000:
        fail(path, "cell %d: tag %#x is no class reference" % (n, w))
    pos = r.take("ii")
    span = r.take("ii")
    content = r.take("H")
    if content != 0:
        fail(path, "cell %d has a content tag %#x" % (n, content))
    reserved = r.take("I")
    fill = r.take("3i")
    if reserved != 0:
        fail(path, "cell %d reserved %#x" % (n, reserved))
    cells.append((pos, span, fill))
expected = [((1, 1), (2, 1), (0, 0, 0)), ((3, 1), (1, 1), (0, 0, 0)), ((1, 2), (1, 1), (0, 0, 0)),
            ((2, 2), (1, 1), (0, 0, 0)), ((3, 2), (1, 1), (5, 0xFF, 3))]
if cells != expected:
    fail(path, "cells %r" % (cells,))
if r.take("I") != 0:
    fail(path, "reserved DWORD after the cells")

# ---- the CSV export ----
path = os.path.join(folder, "export.csv")
with open(path, newline="", encoding="cp1252") as f:
    got = list(csv.reader(f))
if got != [["Name", 'Say "hi"', ""], ["a,b", "", "last"]]:
    fail(path, "rows %r" % (got,))
print("ok")
