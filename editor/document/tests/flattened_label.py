"""Reads the picture of a label stored with its current page flattened (save
flag 2: the page's objects drawn into one picture object) with olefile, and
unpacks the picture block by the layout of the editor's picture records: the
tag "ZLCWSF01", method, reserved word, unpacked and packed lengths and the
CRC-32 of the unpacked bytes (checked with zlib's), then either the bytes as
they are (method 0) or codes in groups of eight behind a flag byte (bit set:
two bytes, distance - 1 in the high 12 bits and length - 3 in the low 4).
"""
import io
import struct
import zlib

import olefile
from PIL import Image

CLASS_TAG = b"\xff\xff" + struct.pack("<HH", 42, 10) + b"CBitmapObj"
OTHER_CLASSES = (b"CTextObj", b"CRectObj", b"CBcdObj", b"CTableObj", b"CWxObj", b"CGrpObj", b"CFrameObj")


def unpack_block(block):
    if block[:8] != b"ZLCWSF01":
        raise ValueError("the picture block does not start with its tag")
    method, reserved, unpacked, packed, crc = struct.unpack_from("<HHIII", block, 8)
    payload = block[24:24 + packed]
    if reserved != 0 or len(payload) != packed:
        raise ValueError("the picture block's header does not fit its bytes")
    if method == 0:
        data = bytes(payload)
    elif method == 1:
        out = bytearray()
        i = 0
        while len(out) < unpacked:
            flags = payload[i]
            i += 1
            for bit in range(8):
                if len(out) >= unpacked:
                    break
                if flags & (1 << bit):
                    code = payload[i] | (payload[i + 1] << 8)
                    i += 2
                    dist, length = (code >> 4) + 1, (code & 15) + 3
                    for _ in range(length):
                        out.append(out[-dist])
                else:
                    out.append(payload[i])
                    i += 1
        data = bytes(out)
    else:
        raise ValueError("unknown packing method %d" % method)
    if len(data) != unpacked or zlib.crc32(data) != crc:
        raise ValueError("the unpacked picture does not match its length or CRC")
    return data


def flattened_picture(path):
    """The one picture object of a flattened label as a Pillow image; raises
    ValueError when the stored list holds anything else."""
    with olefile.OleFileIO(path) as ole:
        contents = ole.openstream("Contents").read()
    at = contents.find(CLASS_TAG)
    if at < 2:
        raise ValueError("no picture object in the main stream")
    (count,) = struct.unpack_from("<H", contents, at - 2)
    if count != 1:
        raise ValueError("the stored object list holds %d objects, 1 expected" % count)
    others = [name for name in OTHER_CLASSES if struct.pack("<H", len(name)) + name in contents]
    if contents.find(CLASS_TAG, at + 1) >= 0 or others:
        raise ValueError("the main stream holds further objects")
    block_at = contents.find(b"ZLCWSF01", at)
    if block_at < 4:
        raise ValueError("the picture object holds no picture block")
    (length,) = struct.unpack_from("<I", contents, block_at - 4)
    return Image.open(io.BytesIO(unpack_block(contents[block_at:block_at + length])))
