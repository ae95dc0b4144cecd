#!/usr/bin/python3
"""Reads what the merge engine's tests wrote, with readers outside Wine:
the CSV exports with Python's csv module, and the link stream of a bound
label with olefile and a decoder written from the stream layout alone."""
import csv
import io
import struct
import sys

import olefile

out = sys.argv[1] + "/dbmerge_out/"
failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


def read_csv(name):
    with open(out + name, "rb") as f:
        data = f.read()
    check(name + " has no byte-order mark", data[:3] != b"\xef\xbb\xbf", True)
    check(name + " ends without a line end", data.endswith(b"\r\n"), name == "header_only.csv")
    # Quoting of every field: strict mode refuses anything but the dialect.
    text = data.decode("cp1252")
    return list(csv.reader(io.StringIO(text, newline=""), strict=True))


people = [["1", "Ann", "Lee", "Dr"], ["2", "Bob", "Ray", "Mr"], ['3', 'Cy "C", x\r\ny', "Fox", "Ms"],
          ["4", "Dee", "Orr", "Mx"], ["5", "Eve", "Poe", "Dr"], ["6", "Fay", "Qin", "Mr"], ["7", "Gus", "Roe", "Ms"]]
rows = read_csv("people_out.csv")
check("merge export header", rows[0], ["Id", "First", "Last", "Title", "[First] [Last]"])
check("merge export records", rows[1:], [p + [p[1] + " " + p[2]] for p in people])
rows = read_csv("grid_out.csv")
check("grid export", rows, [["Title", "Id"]] + [[p[3], p[0]] for p in people])
check("header-only export", read_csv("header_only.csv"), [["A", "B"]])


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, fmt):
        v = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += struct.calcsize("<" + fmt)
        return v[0] if len(v) == 1 else v

    def string(self):
        n = self.take("B")
        if n == 0xFF:
            n = self.take("H")
            if n == 0xFFFF:
                n = self.take("I")
        s = self.data[self.pos:self.pos + n].decode("cp1252")
        self.pos += n
        return s


ole = olefile.OleFileIO(out + "bound.lbl")
check("streams", ole.listdir(), [["Wexly4 Database"]])
r = Reader(ole.openstream("Wexly4 Database").read())
check("version", r.take("H"), 3)
check("no binding", r.take("I"), 0)
path, shown, table, record = r.string(), r.string(), r.string(), r.take("I")
check("path", path.lower().endswith("\\dbmerge_out\\link\\people.csv"), True)
check("tables", (shown, table, record), ("people#csv", "people#csv", 1))
check("field sets", r.take("H"), 1)
check("set path and table", (r.string(), r.string()), (path, table))
items = []
for _ in range(r.take("H")):
    name, typ, attrs, index, res4, v5, v6 = r.string(), r.take("h"), r.take("I"), r.take("h"), r.take("I"), \
        r.take("I"), r.take("I")
    texts = [r.string() for _ in range(6)]
    kind, use, res1, res2, res3 = r.take("IIIHH")
    flags = r.data[r.pos:r.pos + 8]
    r.pos += 8
    items.append((name, kind, use, flags))
check("items", items, [("Last", 0, 1, b"0000000\0"), ("[First] [Last]", 1, 1, b"0000000\0")])
check("join set empty", r.take("I"), 0)
check("join items", r.take("H"), 1)
check("join item", (r.string(), r.string()), (path, table))
columns = [(r.string(), r.take("H"), r.take("i")) for _ in range(r.take("H"))]
check("join columns", columns, [("Id", 0, 0), ("First", 0, 1), ("Last", 0, 2), ("Title", 0, 3),
                                ("[First] [Last]", 1, 4)])
check("first row names", r.take("I"), 1)
check("view flags", r.take("I"), 0x101)
check("widths", (r.string(), r.string(), [r.take("i") for _ in range(r.take("I"))]), (path, table, [100, 250]))
check("end of stream", r.pos, len(r.data))

if not failures:
    print("CSV exports and link stream read back")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
