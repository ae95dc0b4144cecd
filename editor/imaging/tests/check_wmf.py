#!/usr/bin/python3
"""Checks the placeable metafile the imaging tests wrote: its header field by
field, then converted by an outside metafile reader (wmf2svg), the picture it
makes: a 2:1 page with one black shape. wmf2svg does not look at the
checksum, so it is recomputed here."""
import os
import re
import struct
import subprocess
import sys
import tempfile


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    key, handle, left, top, right, bottom, inch, reserved, checksum = struct.unpack_from("<IHhhhhHIH", data)
    words = struct.unpack_from("<10H", data)
    xor = 0
    for w in words:
        xor ^= w
    header = (key, handle, left, top, right, bottom, inch, reserved, checksum)
    if header != (0x9AC6CDD7, 0, 0, 0, 3000, 1500, 1000, 0, xor):
        print("placeable header wrong:", header, "xor", xor)
        return 1
    (size_words,) = struct.unpack_from("<I", data, 28)
    if 22 + 2 * size_words != len(data):
        print("metafile size %d words for %d bytes" % (size_words, len(data)))
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.svg")
        run = subprocess.run(["wmf2svg", "-o", out, path], capture_output=True, text=True)
        if run.returncode != 0 or not os.path.exists(out):
            print("wmf2svg refused the file:", run.returncode, run.stdout, run.stderr)
            return 1
        with open(out, encoding="latin-1") as f:
            svg = f.read()
    if run.stderr.strip():
        print("wmf2svg complained:", run.stderr)
        return 1
    m = re.search(r'<svg[^>]*\bwidth="([\d.]+)"[^>]*\bheight="([\d.]+)"', svg, re.S)
    if not m:
        print("no svg size:", svg[:400])
        return 1
    width, height = float(m.group(1)), float(m.group(2))
    if height <= 0 or abs(width / height - 2.0) > 0.05:
        print("page is not 2:1:", width, height)
        return 1
    shapes = re.findall(r"<(rect|polygon|path)\b", svg)
    if not shapes or "fill:black" not in svg:
        print("no shape drawn:", svg[:800])
        return 1
    print("wmf2svg read the metafile: %gx%g, shapes %s" % (width, height, shapes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
