#!/usr/bin/python3
"""Reads the label written by LabelFile.WritesLabelForOutsideReader with
olefile, a compound-file reader outside Wine: stream names, the main stream's
first words and the summary information."""
import struct
import sys

import olefile

path = sys.argv[1]
if not olefile.isOleFile(path):
    sys.exit("not a compound file: " + path)
ole = olefile.OleFileIO(path)
names = sorted("/".join(e) for e in ole.listdir(streams=True, storages=True))
if names != sorted(["Contents", "\x05SummaryInformation"]):
    sys.exit("unexpected elements %r" % names)
contents = ole.openstream("Contents").read()
magic, version, captions, link = struct.unpack_from("<HHHH", contents, 0)
if (magic, version, captions, link) != (0x5857, 0x0420, 0, 0):
    sys.exit("main stream starts %r" % ((hex(magic), hex(version), captions, link),))
meta = ole.get_metadata()
if meta.title != b"Shipping label":
    sys.exit("title %r" % meta.title)
if meta.author != b"Label Tester":
    sys.exit("author %r" % meta.author)
if meta.last_saved_by != b"Label Tester":
    sys.exit("last saved by %r" % meta.last_saved_by)
if meta.revision_number != b"2":
    sys.exit("revision %r" % meta.revision_number)
print("ok", names)
