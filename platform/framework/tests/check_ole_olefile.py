#!/usr/bin/python3
"""Reads the label written by OleDoc.SummaryInformationWrittenForOlefile with
olefile, a reader independent of Wine: stream names and summary fields."""
import sys

import olefile

path = sys.argv[1]
if not olefile.isOleFile(path):
    sys.exit("not a compound file: " + path)
ole = olefile.OleFileIO(path)
names = ["/".join(e) for e in ole.listdir(streams=True, storages=True)]
for want in ("Contents", "\x05SummaryInformation", "\x05DocumentSummaryInformation", "Embedding 1"):
    if want not in names:
        sys.exit("missing %r in %r" % (want, names))
if not ole.exists("Contents") or ole.get_size("Contents") == 0:
    sys.exit("empty Contents stream")
meta = ole.get_metadata()
if meta.title != b"Shipping label":
    sys.exit("title %r" % meta.title)
if meta.author != b"Test Author":
    sys.exit("author %r" % meta.author)
if meta.codepage != 1252:
    sys.exit("codepage %r" % meta.codepage)
if meta.company != b"Test Company":
    sys.exit("company %r" % meta.company)
print("ok", names)
