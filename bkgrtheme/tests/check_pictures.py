#!/usr/bin/python3
"""Checks the theme pictures with an independent decoder (Pillow).

    check_pictures.py BITMAP_FOLDER DUMP_FOLDER

BITMAP_FOLDER holds the generated picture files that went into WxBkgr2's
resources; DUMP_FOLDER the pictures the library returned for each theme with
the colour RGB(18, 52, 86), written by the test program. Checks that every
picture has the size, depth, run-length coding and palette its theme needs,
and that each returned picture equals the decoded file with its magenta
pixels in the colour and nothing else changed.
"""
import os
import struct
import sys

from PIL import Image

TINT = (18, 52, 86)
MAGENTA = (255, 0, 255)

# Picture id: (width, height, bits per pixel).
PICTURES = {
    540: (340, 355, 4), 541: (340, 355, 4), 542: (532, 476, 4), 543: (471, 37, 4),
    544: (37, 471, 8), 545: (471, 19, 4), 550: (161, 135, 8), 551: (92, 122, 4),
    552: (140, 172, 4), 553: (188, 80, 4), 560: (710, 394, 4), 561: (710, 96, 4),
    562: (96, 710, 4), 563: (249, 179, 4), 564: (247, 46, 4), 565: (46, 247, 4),
    566: (276, 198, 4), 567: (277, 63, 8), 568: (63, 277, 8), 570: (270, 258, 4),
    571: (270, 19, 4), 572: (301, 272, 8), 573: (303, 31, 4), 574: (31, 303, 8),
    580: (339, 353, 4), 581: (366, 372, 4), 582: (363, 42, 4), 583: (42, 363, 4),
    590: (378, 646, 4), 591: (322, 486, 4), 592: (237, 1161, 4), 593: (289, 1161, 4),
    594: (65, 1163, 4), 595: (756, 639, 4), 596: (756, 639, 4), 597: (487, 323, 4),
    598: (323, 487, 4), 600: (799, 400, 4), 610: (132, 103, 4), 611: (103, 132, 4),
    612: (109, 87, 4), 613: (87, 109, 4), 614: (95, 68, 4), 615: (68, 95, 4),
    616: (288, 96, 4), 617: (96, 288, 4), 624: (545, 426, 8), 625: (408, 368, 8),
    626: (449, 449, 8), 627: (756, 639, 8), 641: (649, 505, 8), 644: (61, 411, 8),
    645: (766, 350, 8),
}
# Themes that show another theme's picture; every other theme with a picture shows its own.
ALIASES = {601: 600, 620: 600, 621: 600, 622: 600, 623: 600, 640: 596, 646: 645,
           630: 540, 631: 550, 632: 580, 642: 592, 643: 593}
NO_MAGENTA = {592, 593}


def check_file(pid, path, errors):
    with open(path, "rb") as f:
        blob = f.read()
    (size, width, height, planes, bpp, compression, image_size, _, _, used,
     _) = struct.unpack_from("<IiiHHIIiiII", blob, 14)
    want_w, want_h, want_bpp = PICTURES[pid]
    if (width, height, bpp, planes) != (want_w, want_h, want_bpp, 1):
        errors.append("%d: %dx%d %d bpp, %d planes (height must be positive: bottom-up)"
                      % (pid, width, height, bpp, planes))
    if compression != (1 if bpp == 8 else 2):
        errors.append("%d: compression %d is not the run-length coding of its depth"
                      % (pid, compression))
    entries = used or (1 << bpp)
    if pid == 624:
        if entries != 256:
            errors.append("624: %d palette entries, not 256" % entries)
    elif not 5 <= entries <= min(29, 1 << bpp):
        errors.append("%d: %d palette entries" % (pid, entries))
    palette = [tuple(blob[14 + size + 4 * i: 14 + size + 4 * i + 4]) for i in range(entries)]
    magenta = sum(1 for e in palette if e == (255, 0, 255, 0))
    if magenta != (0 if pid in NO_MAGENTA else 1):
        errors.append("%d: %d magenta palette entries" % (pid, magenta))


def main():
    bitmaps, dumps = sys.argv[1], sys.argv[2]
    errors = []
    for pid in sorted(PICTURES):
        check_file(pid, os.path.join(bitmaps, "%d.bmp" % pid), errors)

    themes = set(PICTURES) | set(ALIASES)
    for theme in sorted(themes):
        pid = ALIASES.get(theme, theme)
        dump = os.path.join(dumps, "theme_%d.bmp" % theme)
        if not os.path.exists(dump):
            errors.append("%d: the library's picture was not written" % theme)
            continue
        source = Image.open(os.path.join(bitmaps, "%d.bmp" % pid)).convert("RGB")
        expected = [TINT if px == MAGENTA else px for px in source.getdata()]
        got = Image.open(dump).convert("RGB")
        if got.size != source.size:
            errors.append("%d: size %s, picture %d is %s" % (theme, got.size, pid, source.size))
            continue
        bad = sum(1 for a, b in zip(got.getdata(), expected) if a != b)
        if bad:
            errors.append("%d: %d of %d pixels differ from picture %d tinted"
                          % (theme, bad, len(expected), pid))
    for e in errors:
        print(e)
    print("%d pictures, %d themes checked, %d errors" % (len(PICTURES), len(themes), len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
