#!/usr/bin/python3
"""Writes the text-folder fixtures of wxdb_tests with Python's csv module and,
beside each file, Python's own reading of it (records separated by 0x1e,
fields by 0x1f, UTF-8) for the tests to compare with."""
import csv
import os
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

ROWS = [
    ["Code", "Name", "Qty", "Note"],
    ["A1", "plain", "12", ""],
    ["B2", "comma, inside", "7", 'say "hi"'],
    ["C3", 'quote " alone', "-3", "line one\r\nline two"],
    ["D4", "caf\u00e9 cr\u00e8me", "0", "ends with delimiter,"],
    ["E5", "", "41", "tab\there; semi;colon"],
]

FORMS = {"CSVDelimited": ("comma.csv", ","), "TabDelimited": ("tab.txt", "\t"), "Delimited(;)": ("semi.txt", ";")}

for form, (name, delim) in FORMS.items():
    path = os.path.join(out, form.replace("(", "_").replace(")", "").replace(";", "semi"))
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "w", newline="", encoding="cp1252") as f:
        csv.writer(f, delimiter=delim, lineterminator="\r\n").writerows(ROWS)
    with open(os.path.join(path, name), newline="", encoding="cp1252") as f:
        records = list(csv.reader(f, delimiter=delim))
    with open(os.path.join(path, name + ".expect"), "w", encoding="utf-8", newline="") as f:
        f.write("\x1e".join("\x1f".join(r) for r in records))

# Type guessing: whole numbers in the first 30 records, then a word.
scan = os.path.join(out, "scan")
os.makedirs(scan, exist_ok=True)
with open(os.path.join(scan, "late.csv"), "w", newline="", encoding="cp1252") as f:
    w = csv.writer(f, lineterminator="\r\n")
    w.writerow(["N", "R"])
    for i in range(30):
        w.writerow([str(i), "%d.5" % i])
    w.writerow(["many", "1e3"])
