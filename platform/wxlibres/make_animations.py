#!/usr/bin/python3
"""Writes the transfer animations of the resource library: uncompressed
8-bit AVI clips (a BI_RGB stream, which the system's animation control plays
without a codec).

  make_animations.py OUTDIR
"""
import os
import struct
import sys

WIDTH, HEIGHT, FRAMES = 48, 24, 8


def chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fourcc, body):
    return kind + struct.pack("<I", len(body) + 4) + fourcc + body


def frames(direction):
    """A sheet moving from the computer (left) to the printer (right), or back."""
    stride = (WIDTH + 3) & ~3
    out = []
    for f in range(FRAMES):
        rows = []
        x0 = 6 + f * (WIDTH - 18) // (FRAMES - 1)
        if direction < 0:
            x0 = WIDTH - 12 - (x0 - 6)
        for y in range(HEIGHT):  # bottom-up rows
            row = bytearray(stride)
            for x in range(WIDTH):
                if x < 4 or x >= WIDTH - 4:
                    row[x] = 2  # the two ends
                elif x0 <= x < x0 + 6 and 8 <= y < 16:
                    row[x] = 1  # the sheet
            rows.append(bytes(row))
        out.append(b"".join(rows))
    return out


def avi(direction, period_us):
    images = frames(direction)
    size = len(images[0])
    palette = bytes([255, 255, 255, 0]) + bytes([40, 40, 200, 0]) + bytes([90, 90, 90, 0]) + bytes(4 * 253)
    bih = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, size, 0, 0, 256, 0) + palette
    avih = struct.pack("<IIIIIIIIII4I", period_us, size * 1000000 // period_us, 0, 0x10, FRAMES, 0, 1, size,
                       WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = b"vids" + b"\0\0\0\0" + struct.pack("<IHHIIIIIIIIhhhh", 0, 0, 0, 0, period_us, 1000000, 0, FRAMES, size,
                                               0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) +
                     riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", bih)))
    movi_body = b""
    index = b""
    for image in images:
        offset = 4 + len(movi_body)  # from the "movi" fourcc
        movi_body += chunk(b"00db", image)
        index += b"00db" + struct.pack("<III", 0x10, offset, size)
    movi = riff_list(b"LIST", b"movi", movi_body)
    return riff_list(b"RIFF", b"AVI ", hdrl + movi + chunk(b"idx1", index))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, direction, period in (("anim_send.avi", 1, 120000), ("anim_send_alt.avi", 1, 60000),
                                    ("anim_receive.avi", -1, 120000)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(avi(direction, period))


if __name__ == "__main__":
    main()
