#!/usr/bin/python3
"""Reads the label the views layer's tests made by pasting a web page as
"HTML Format" (suite HtmlPaste) outside Wine: olefile reads the saved label
(its summary and the object classes of its main stream), configparser its
template profile: the heading, paragraph, list items and caption as separate
texts stacked downwards, and the bordered table as one picture whose four
cell texts lie inside it.

    check_html_paste.py OUT_DIR
"""
import configparser
import os
import sys

import olefile

out_dir = sys.argv[1]
failures = []
label = os.path.join(out_dir, "pasted.lbl")
if not olefile.isOleFile(label):
    sys.exit("not a compound file (run the views layer's tests first): " + label)
ole = olefile.OleFileIO(label)
names = sorted("/".join(e) for e in ole.listdir(streams=True, storages=True))
if names != sorted(["Contents", "\x05SummaryInformation"]):
    failures.append("elements %r" % names)
meta = ole.get_metadata()
if meta.subject != b"http://example.test/shop/list.html":
    failures.append("subject %r" % meta.subject)
contents = ole.openstream("Contents").read()
for name in (b"CTextObj", b"CTableObj", b"CTableCell"):
    if contents.count(name) != 1:
        failures.append("class %r stored %d times" % (name, contents.count(name)))

ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
with open(os.path.join(out_dir, "pasted.paf"), encoding="latin-1") as f:
    ini.read_file(f)
if ini.get("Template", "TextNum", fallback="") != "9":
    failures.append("TextNum %r" % ini.get("Template", "TextNum", fallback=None))
if ini.get("Template", "ImageNum", fallback="") != "1":
    failures.append("ImageNum %r" % ini.get("Template", "ImageNum", fallback=None))


def rect(section):
    return [int(v) for v in ini.get(section, "Rect").split(",")]


texts = ['"Spring sale"', '"All week long."', '"Tulips"', '"Roses"', '"Prices"']
bottom = -1
for i, want in enumerate(texts, 1):
    section = "Text%d" % i
    got = ini.get(section, "Text", fallback=None)
    if got != want:
        failures.append("[%s] Text %r, expected %r" % (section, got, want))
        continue
    r = rect(section)
    if r[1] < bottom:
        failures.append("[%s] starts at %d above the text before (%d)" % (section, r[1], bottom))
    bottom = r[3]
table = rect("Image1")
if table[1] < bottom:
    failures.append("table at %r overlaps the texts above (%d)" % (table, bottom))
cells = ['"Flower"', '"Price"', '"Tulips"', '"3.50"']
for i, want in enumerate(cells, 6):
    section = "Text%d" % i
    got = ini.get(section, "Text", fallback=None)
    r = rect(section)
    if got != want or not (table[0] <= r[0] and r[2] <= table[2] and table[1] <= r[1] and r[3] <= table[3]):
        failures.append("[%s] %r at %r, expected %r inside the table %r" % (section, got, r, want, table))
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok: 5 texts stacked, one bordered table of 4 cells")
