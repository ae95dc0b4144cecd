#!/usr/bin/python3
"""Writes the workbook, HTML and XML record-set fixtures of wxdb_tests.

The workbook comes from xlwt (an independent BIFF8 writer); the defined name
"Sales", which xlwt cannot write, is added as the NAME, SUPBOOK and
EXTERNSHEET records laid out by hand. xlrd must read the result back before
anything else runs. The XML record set is checked by xmllint, and the values
the tests expect are taken from it with xmllint's XPath."""
import datetime
import os
import struct
import subprocess
import sys

import olefile
import xlrd
import xlwt

out = sys.argv[1]
xls = os.path.join(out, "xls")
markup = os.path.join(out, "markup")
os.makedirs(xls, exist_ok=True)
os.makedirs(markup, exist_ok=True)


def rec(rtype, data):
    return struct.pack("<HH", rtype, len(data)) + data


def with_sales_name(wb, sheet_index):
    """Gives the workbook a global name Sales = Data!$A$1:$B$3."""
    own = rec(0x01AE, struct.pack("<HH", len(wb._Workbook__worksheets), 0x0401))
    ext = rec(0x0017, struct.pack("<HHHH", 1, 0, sheet_index, sheet_index))
    name = "Sales".encode("latin-1")
    formula = struct.pack("<BHHHHH", 0x3B, 0, 0, 2, 0, 1)
    data = struct.pack("<HBBHHHBBBB", 0, 0, len(name), len(formula), 0, 0, 0, 0, 0, 0) + b"\x00" + name + formula
    links = own + ext + rec(0x0018, data)
    wb._Workbook__all_links_rec = lambda: links


wb = xlwt.Workbook()
data = wb.add_sheet("Data")
money = xlwt.easyxf(num_format_str="$#,##0.00")
day = xlwt.easyxf(num_format_str="YYYY-MM-DD")
stamp = xlwt.easyxf(num_format_str="YYYY-MM-DD hh:mm")
for c, h in enumerate(["Name", "Qty", "Price", "When", "Paid", "Mixed", "Calc"]):
    data.write(0, c, h)
ROWS = [
    ("Anna", 3, 12.5, datetime.datetime(2024, 3, 1), True, 7),
    ("Bert", 4.25, 100, datetime.datetime(2023, 12, 24, 10, 30), False, "x7"),
    ("C\u00e4sar \u00fc", 10, 0.99, datetime.datetime(2000, 1, 1), True, 8),
]
for r, (name, qty, price, when, paid, mixed) in enumerate(ROWS, start=1):
    data.write(r, 0, name)
    data.write(r, 1, qty)
    data.write(r, 2, price, money)
    data.write(r, 3, when, stamp if when.hour else day)
    data.write(r, 4, paid)
    data.write(r, 5, mixed)
    data.write(r, 6, xlwt.Formula("B%d*2" % (r + 1)))
my = wb.add_sheet("My Sheet")
my.write(0, 0, "Code")
my.write(0, 1, "Label")
my.write(1, 0, "A1")
my.write(1, 1, "first")
my.write(2, 0, "B2")
my.write(2, 1, "second")
other = wb.add_sheet("Other")
other.write(0, 0, "keep")
other.write(4, 1, 42)
other.write(4, 2, xlwt.Formula("B5+1"))
with_sales_name(wb, 0)
book = os.path.join(xls, "book.xls")
wb.save(book)

check = xlrd.open_workbook(book)
assert check.sheet_names() == ["Data", "My Sheet", "Other"], check.sheet_names()
assert [n.name for n in check.name_obj_list] == ["Sales"]
assert check.name_map["sales"][0].area2d() == (check.sheet_by_index(0), 0, 3, 0, 2)


def spreadsheet_program_books():
    """Workbooks written by a spreadsheet program, gnumeric's ssconvert: one
    from a CSV file (its dates, numbers and empty cells as the program's CSV
    import takes them) and one from a gnumeric file of two sheets, a sheet
    name with a blank and the defined name Team = People!$A$1:$C$3 (the
    program adds sheet-local names of its own). xlrd reads both back."""
    people = os.path.join(xls, "gnumeric_people.csv")
    with open(people, "w", newline="") as f:
        f.write("Name,Born,Qty,Note\r\nAnna,2024-03-15,12.5,first\r\nBert,2000-01-01,3,\r\nCleo,,-7,last\r\n")
    doc = os.path.join(xls, "gnumeric_book.gnumeric")
    cells = {
        "People": [["Name", "Born", "Qty", "Note"], ["Anna", 45366, 12.5, "first"], ["Bert", 36526, 3, None],
                   ["Cleo", None, -7, "last"]],
        "Stock List": [["Code", "Count"], ["X-1", 40], ["Y-2", 0.25]],
    }
    xml = ['<?xml version="1.0" encoding="UTF-8"?>', '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">',
           "<gnm:SheetNameIndex>"]
    xml += ["<gnm:SheetName>%s</gnm:SheetName>" % n for n in cells]
    xml += ["</gnm:SheetNameIndex>", "<gnm:Names><gnm:Name><gnm:name>Team</gnm:name>"
            "<gnm:value>People!$A$1:$C$3</gnm:value><gnm:position>A1</gnm:position></gnm:Name></gnm:Names>",
            "<gnm:Sheets>"]
    for name, rows in cells.items():
        xml.append("<gnm:Sheet><gnm:Name>%s</gnm:Name><gnm:Cells>" % name)
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v is None:
                    continue
                if isinstance(v, str):
                    xml.append('<gnm:Cell Row="%d" Col="%d" ValueType="60">%s</gnm:Cell>' % (r, c, v))
                else:
                    fmt = ' ValueFormat="yyyy-mm-dd"' if name == "People" and c == 1 else ""
                    xml.append('<gnm:Cell Row="%d" Col="%d" ValueType="40"%s>%r</gnm:Cell>' % (r, c, fmt, v))
        xml.append("</gnm:Cells></gnm:Sheet>")
    xml += ["</gnm:Sheets>", "</gnm:Workbook>"]
    with open(doc, "w") as f:
        f.write("\n".join(xml))
    for src, dst in ((people, "gnumeric_people.xls"), (doc, "gnumeric_book.xls")):
        out_path = os.path.join(xls, dst)
        subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", src, out_path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check = xlrd.open_workbook(out_path)
        first = check.sheet_by_index(0)
        assert first.cell_value(1, 0) == "Anna" and first.cell_type(1, 1) == xlrd.XL_CELL_DATE, out_path
        assert first.cell_value(1, 1) == 45366 and first.cell_value(3, 2) == -7, out_path
        assert first.cell_type(2, 3) in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK), out_path
    # The same book as the program's HTML page (its two sheets as two
    # tables with captions): an HTML source here, pasted into a label by the
    # editor's tests.
    subprocess.run(["ssconvert", "--export-type=Gnumeric_html:html40", doc, os.path.join(markup, "gnumeric_page.html")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    book_check = xlrd.open_workbook(os.path.join(xls, "gnumeric_book.xls"))
    assert book_check.sheet_names() == ["People", "Stock List"], book_check.sheet_names()
    assert book_check.name_map["team"][0].area2d() == (book_check.sheet_by_index(0), 0, 3, 0, 3)


spreadsheet_program_books()


def block_layout(path, sheet_name):
    """Rewrites the one sheet of an xlwt workbook the way Excel lays out its
    cells: blocks of up to 32 ROW records, then their cells, then a DBCELL
    with the offsets of each row's first cell, and an INDEX after the BOF
    with the positions of the DBCELLs. The stream keeps its length (xlwt pads
    it), so olefile can write it back in place."""
    ole = olefile.OleFileIO(path, write_mode=True)
    stream = ole.openstream("Workbook").read()
    recs, pos = [], 0
    while pos + 4 <= len(stream):
        t, n = struct.unpack_from("<HH", stream, pos)
        recs.append((t, stream[pos:pos + 4 + n], pos))
        pos += 4 + n
        if t == 0x000A and sum(1 for r in recs if r[0] == 0x000A) == 2:
            break
    used = pos
    first_eof = [i for i, r in enumerate(recs) if r[0] == 0x000A][0]
    sheet = recs[first_eof + 1:]
    start = sheet[0][2]
    cells = [i for i, r in enumerate(sheet) if r[0] in (0x0208, 0x00FD, 0x027E, 0x0203, 0x0204, 0x0201, 0x0006)]
    head, table, tail = sheet[:cells[0]], sheet[cells[0]:cells[-1] + 1], sheet[cells[-1] + 1:]
    rows = []
    for t, raw, _ in table:
        if t == 0x0208:
            rows.append((raw, []))
        else:
            rows[-1][1].append(raw)
    blocks = [rows[i:i + 32] for i in range(0, len(rows), 32)]
    index_len = 4 + 16 + 4 * len(blocks)
    out = [head[0][1], b"INDEX"] + [r[1] for r in head[1:]]
    at = start + sum(len(x) for x in out if x != b"INDEX") + index_len
    dbcells = []
    for block in blocks:
        first_row = at
        part = [r[0] for r in block]
        at += 20 * len(block)
        firsts = []
        for _, cs in block:
            firsts.append(at if cs else None)
            for c in cs:
                part.append(c)
                at += len(c)
        offsets, prev = [], first_row + 20
        for f in firsts:
            offsets.append(0 if f is None else f - prev)
            prev = f if f is not None else prev
        dbcells.append(at)
        part.append(rec(0x00D7, struct.pack("<I", at - first_row) + struct.pack("<%dH" % len(offsets), *offsets)))
        at += 4 + 4 + 2 * len(offsets)
        out.extend(part)
    out.extend(r[1] for r in tail)
    all_rows = [struct.unpack_from("<H", r[0], 4)[0] for b in blocks for r in b]
    index = rec(0x020B, struct.pack("<IIII", 0, min(all_rows), max(all_rows) + 1, 0) +
                struct.pack("<%dI" % len(dbcells), *dbcells))
    out[out.index(b"INDEX")] = index
    new = stream[:start] + b"".join(out)
    assert len(new) <= len(stream), "the padded stream is too short for the blocks"
    ole.write_stream("Workbook", new + b"\0" * (len(stream) - len(new)))
    ole.close()


wb = xlwt.Workbook()
rows_sheet = wb.add_sheet("Rows")
rows_sheet.write(0, 0, "Key")
rows_sheet.write(0, 1, "N")
for i in range(1, 40):
    rows_sheet.write(i, 0, "r%d" % i)
    rows_sheet.write(i, 1, i)
blocks_path = os.path.join(xls, "blocks.xls")
wb.save(blocks_path)
block_layout(blocks_path, "Rows")
blocks_check = xlrd.open_workbook(blocks_path).sheet_by_index(0)
assert blocks_check.nrows == 40 and blocks_check.cell_value(39, 0) == "r39"

# A sparse sheet: one cell in each of two opposite corners of the sheet's
# 65,536 x 256 positions.
wb = xlwt.Workbook()
sparse_sheet = wb.add_sheet("Sparse")
sparse_sheet.write(0, 0, "Key")
sparse_sheet.write(65535, 255, "far corner")
sparse_path = os.path.join(xls, "sparse.xls")
wb.save(sparse_path)
sparse_check = xlrd.open_workbook(sparse_path).sheet_by_index(0)
assert sparse_check.nrows == 65536 and sparse_check.ncols == 256



def damaged_copy(name, change):
    """book.xls with its Workbook stream changed in place (same length)."""
    path = os.path.join(xls, name)
    with open(path, "wb") as f:
        f.write(open(book, "rb").read())
    ole = olefile.OleFileIO(path, write_mode=True)
    stream = bytearray(ole.openstream("Workbook").read())
    change(stream)
    ole.write_stream("Workbook", bytes(stream))
    ole.close()


def first_record(stream, rtype, after=0):
    pos = 0
    while pos + 4 <= len(stream):
        t, n = struct.unpack_from("<HH", stream, pos)
        if t == rtype and pos >= after:
            return pos
        pos += 4 + n
    raise AssertionError("no record 0x%04x" % rtype)


def bad_string_index(stream):
    struct.pack_into("<I", stream, first_record(stream, 0x00FD) + 10, 0x7FFFFFFF)


def record_past_the_end(stream):
    struct.pack_into("<H", stream, first_record(stream, 0x0200) + 2, 0xFFF0)


def sheet_outside_the_stream(stream):
    struct.pack_into("<I", stream, first_record(stream, 0x0085) + 4, len(stream) + 100)


damaged_copy("badstring.xls", bad_string_index)
damaged_copy("pastend.xls", record_past_the_end)
damaged_copy("badsheet.xls", sheet_outside_the_stream)

raw = open(book, "rb").read()
with open(os.path.join(xls, "truncated.xls"), "wb") as f:
    f.write(raw[: len(raw) * 2 // 3])
with open(os.path.join(xls, "notabook.xls"), "wb") as f:
    f.write(b"Name,Qty\r\nAnna,3\r\n")

HTML = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Lists</title></head><body>
<table border=1>
  <tr><th>Code</th><th>Count</th></tr>
  <tr><td>a&amp;b</td><td>12</td></tr>
  <tr><td>caf\u00e9 <b>cr\u00e8me</b></td><td>7</td></tr>
</table>
<p>between</p>
<table>
  <caption>Prices</caption>
  <thead><tr><th>Item</th><th>Price</th></tr></thead>
  <tbody>
  <tr><td>Pen</td><td>1.5</td></tr>
  <tr><td>Ink</td><td>0.25</td></tr>
  <tr><td>Pad</td><td>3</td></tr>
  </tbody>
</table>
</body></html>
"""
with open(os.path.join(markup, "two.html"), "w", encoding="utf-8") as f:
    f.write(HTML)

ROWSET = """<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
\txmlns:rs='urn:schemas-microsoft-com:rowset'
\txmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
\t<s:ElementType name='row' content='eltOnly'>
\t\t<s:AttributeType name='ID' rs:number='1'>
\t\t\t<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true' rs:maybenull='false'/>
\t\t</s:AttributeType>
\t\t<s:AttributeType name='c1' rs:name='Full Name' rs:number='2' rs:nullable='true'>
\t\t\t<s:datatype dt:type='string' dt:maxLength='50'/>
\t\t</s:AttributeType>
\t\t<s:AttributeType name='Amount' rs:number='3' rs:nullable='true'>
\t\t\t<s:datatype dt:type='number' rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'/>
\t\t</s:AttributeType>
\t\t<s:AttributeType name='Born' rs:number='4' rs:nullable='true'>
\t\t\t<s:datatype dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'/>
\t\t</s:AttributeType>
\t\t<s:AttributeType name='Active' rs:number='5'>
\t\t\t<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true'/>
\t\t</s:AttributeType>
\t\t<s:extends type='rs:rowbase'/>
\t</s:ElementType>
</s:Schema>
<rs:data>
\t<z:row ID='2' c1='Zo&apos;e &amp; Co' Amount='10.5' Born='1990-05-17T00:00:00' Active='True'/>
\t<z:row ID='1' c1='Adam' Amount='-3.25' Born='1985-01-02T08:15:00' Active='False'/>
\t<z:row ID='3' c1='M&#252;ller' Born='2001-12-31T23:59:00' Active='True'/>
</rs:data>
</xml>
"""
rowset = os.path.join(markup, "rowset.xml")
with open(rowset, "w", encoding="utf-8") as f:
    f.write(ROWSET)
subprocess.run(["xmllint", "--noout", rowset], check=True)


def xpath(expr):
    return subprocess.run(["xmllint", "--xpath", expr, rowset], check=True, capture_output=True,
                          text=True).stdout.strip()


rows = int(float(xpath("count(//*[local-name()='data']/*[local-name()='row'])")))
with open(os.path.join(markup, "rowset.expect"), "w", encoding="utf-8", newline="") as f:
    for i in range(1, rows + 1):
        row = "//*[local-name()='data']/*[local-name()='row'][%d]" % i
        values = [xpath("string(%s/@%s)" % (row, a)) for a in ("ID", "c1", "Amount", "Born", "Active")]
        f.write("\x1f".join(values) + "\x1e")
