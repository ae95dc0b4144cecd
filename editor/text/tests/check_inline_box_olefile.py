#!/usr/bin/python3
"""Reads the label written by TextInlineTest.BoxSurvivesPageCopySaveAndOpen
with olefile, outside Wine: on each of its two pages the text's piece that
holds character 0 stores its inline object (not a null reference) as a text
object whose own piece holds "bc", and then the same object a second time as
a back-reference, each followed by the run's 4-byte extension block."""
import struct
import sys

import olefile

path = sys.argv[1]
data = olefile.OleFileIO(path).openstream("Contents").read()

FORMAT = 176  # the archived character format
RUN_WORDS = 7  # legacy mode, align, angle, vertical, trailing count, pitch, version


def fail(msg):
    sys.exit("%s: %s" % (path, msg))


def run_header(p):
    """Offset of the object reference of the run whose characters start at
    p, or None when no version-200 run starts there."""
    count = struct.unpack_from("<H", data, p)[0]
    q = p + 2 + 2 * count + FORMAT
    if q + 4 * RUN_WORDS + 12 + 2 > len(data):
        return None
    words = struct.unpack_from("<%dI" % RUN_WORDS, data, q)
    if words[0] != 0 or words[4] != 0 or words[6] != 200:
        return None
    return q + 4 * RUN_WORDS + 12  # then colour twice and the back colour


boxes = []
for p in range(len(data) - 4):
    if data[p:p + 4] != b"\x01\x00\x00\x00":
        continue
    ref = run_header(p)
    if ref is not None:
        boxes.append(ref)
if len(boxes) != 2:
    fail("%d runs holding an inline object, expected one per page" % len(boxes))

for ref in boxes:
    tag = struct.unpack_from("<H", data, ref)[0]
    if tag == 0:
        fail("the inline object at %d is stored as a null reference" % ref)
    if not tag & 0x8000 or tag == 0xFFFF:
        fail("the inline object at %d is no object of a known class (tag %#x)" % (ref, tag))
    # The box's own piece with its two characters.
    bc = data.find(b"\x02\x00b\x00c\x00", ref)
    if bc < 0:
        fail("no piece \"bc\" after the inline object at %d" % ref)
    inner = run_header(bc)
    if inner is None:
        fail("the piece \"bc\" at %d is no version-200 run" % bc)
    # No object of its own (two null references), the extension block,
    # then the box's empty attached list; the outer run's second reference
    # follows.
    ends = struct.unpack_from("<HHII", data, inner)
    if ends != (0, 0, 4, 0):
        fail("the box's piece ends %r" % (ends,))
    p = inner + 12
    attached = struct.unpack_from("<H", data, p)[0]
    if attached != 0:
        fail("the box has %d attached objects" % attached)
    back, ext_len, ext = struct.unpack_from("<HII", data, p + 2)
    if back == 0 or back & 0x8000:
        fail("the second reference of the inline object is %#x, not a back-reference" % back)
    if (ext_len, ext) != (4, 0):
        fail("the outer run's extension block %r" % ((ext_len, ext),))
print("%s: two inline text boxes, each stored once and referenced again" % path)
