#!/usr/bin/python3
"""Reads the text object of the label written by
TextObjTest.LabelWithTextSurvivesSaveAndOpen with olefile, outside Wine, and
walks its record by the stored layout: the font-bearing part's 176-byte
format (found by its face name) with the stored-record mark in byte 175, the
text part (version 210, extension block of 8 bytes), the numbering ranges and
the one piece (a run of version 200 with its 4-byte extension block)."""
import struct
import sys

import olefile

FACE = b"WXT Solo"
path = sys.argv[1]
ole = olefile.OleFileIO(path)
data = ole.openstream("Contents").read()


def fail(msg):
    sys.exit("%s: %s" % (path, msg))


tag = data.find(b"CTextObj")
if tag < 0:
    fail("no CTextObj class record")
# Class record: 0xFFFF, schema WORD (1), name length WORD, name.
new_class, schema, name_len = struct.unpack_from("<HHH", data, tag - 6)
if (new_class, schema, name_len) != (0xFFFF, 1, 8):
    fail("class record %r" % ((hex(new_class), hex(schema), name_len),))
face = data.find(FACE, tag)
if face < 0:
    fail("no face name after the class record")
rec = face - 28  # lfFaceName lies at byte 28 of the LOGFONT
font = data[rec:rec + 176]
if font[175] != 0x01:
    fail("byte 175 of the object's format is %#x" % font[175])
size = struct.unpack_from("<i", font, 168)[0]
if size != 120:
    fail("size %d" % size)
p = rec + 176 + 8  # colour and a zero word
version = struct.unpack_from("<H", data, p)[0]
p += 2
if version != 210:
    fail("text version %d" % version)
words = struct.unpack_from("<9I", data, p)
p += 36
reserved1, reserved2, vertical, _, halign, valign, caret, count, mode = words
if (reserved1, reserved2) != (0, 0) or count != 2 or mode != 1:
    fail("text words %r" % (words,))
more = struct.unpack_from("<8I", data, p)
p += 32
ext_len, fit_scale, ext_zero = struct.unpack_from("<3I", data, p)
p += 12
if (ext_len, fit_scale, ext_zero) != (8, 9000, 0):
    fail("extension block %r" % ((ext_len, fit_scale, ext_zero),))
ranges = struct.unpack_from("<H", data, p)[0]
p += 2 + 8 * ranges
pieces = struct.unpack_from("<H", data, p)[0]
p += 2
if pieces != 1:
    fail("%d pieces" % pieces)
new_class, schema, name_len = struct.unpack_from("<HHH", data, p)
p += 6
name = data[p:p + name_len]
p += name_len
if new_class != 0xFFFF or name != b"CWxString":
    fail("piece class %r" % name)
nchars = struct.unpack_from("<H", data, p)[0]
p += 2
chars = struct.unpack_from("<%dH" % nchars, data, p)
p += 2 * nchars
if chars != (ord("A"), ord("B")):
    fail("characters %r" % (chars,))
run_font = data[p:p + 176]
p += 176
if run_font[28:28 + len(FACE)] != FACE:
    fail("run face %r" % run_font[28:60])
run_words = struct.unpack_from("<7I", data, p)
p += 28
if run_words[6] != 200:
    fail("run version %d" % run_words[6])
p += 12  # colours
null1, null2 = struct.unpack_from("<HH", data, p)
p += 4
if (null1, null2) != (0, 0):
    fail("inline object references %r" % ((null1, null2),))
run_ext, run_zero = struct.unpack_from("<II", data, p)
if (run_ext, run_zero) != (4, 0):
    fail("run extension %r" % ((run_ext, run_zero),))
print("ok")
