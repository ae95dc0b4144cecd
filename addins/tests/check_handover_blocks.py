#!/usr/bin/env python3
"""Reads the hand-over blocks the stand-in editor dumped, the way the label
editor reads them: the text at offset 4 up to lParam, UTF-16 when it starts
with "u", else ANSI; the header up to the first code 2 skipped; records
after each code 2, split at code 1 into at most nine fields. Each dump is
compared with the records the test expected (expect_N.json).
Usage: check_handover_blocks.py OUT_DIR"""
import glob
import json
import os
import struct
import sys

out = sys.argv[1]
failures = []
checked = 0
for expect_path in sorted(glob.glob(os.path.join(out, "*", "expect_*.json"))):
    folder = os.path.dirname(expect_path)
    n = os.path.basename(expect_path)[len("expect_"):-len(".json")]
    expect = json.load(open(expect_path))
    block = open(os.path.join(folder, "block_%s.bin" % n), "rb").read()
    lparam = int(open(os.path.join(folder, "block_%s.txt" % n)).read())
    where = "%s/block_%s" % (os.path.basename(folder), n)
    if len(block) != 65536:
        failures.append("%s: %d bytes" % (where, len(block)))
        continue
    if struct.unpack("<I", block[0:4])[0] != 1:
        failures.append("%s: state %r" % (where, block[0:4]))
    utf16 = block[4:5] == b"u"
    if utf16 != expect["utf16"]:
        failures.append("%s: utf16 %r" % (where, utf16))
    raw = block[4:lparam]
    terminator = block[lparam:lparam + (2 if utf16 else 1)]
    if terminator.strip(b"\0") or lparam + len(terminator) > 65536:
        failures.append("%s: no terminator at %d" % (where, lparam))
    header, records_raw = raw[:8], raw[8:]
    if header not in (b"u0000001", b"00000001"):
        failures.append("%s: header %r" % (where, header))
    text = records_raw.decode("utf-16-le" if utf16 else "cp1252")
    records = []
    for rec in text.split("\x02")[1:]:
        records.append(rec.split("\x01")[:9])
    if records != expect["records"]:
        failures.append("%s: records %r, expected %r" % (where, records, expect["records"]))
    checked += 1
if checked == 0:
    failures.append("no dumped block to read in " + out)
for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
