#!/usr/bin/python3
"""Draws the background theme pictures of WxBkgr2 and writes them as
run-length compressed palette bitmaps ("<picture id>.bmp") into a folder.

    make_bitmaps.py OUTPUT_FOLDER

Each picture is a simple drawing of the object the label is stuck on: a body
in the object's colour with stripes, and the label area (the theme's inside
rectangle mapped into the picture) in pure magenta, the palette entry that the
library replaces with the label's colour. Pictures 592 and 593 have no magenta
entry; their label area is white. The output is deterministic, so the files
can be rebuilt at any time. Standard library only.
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)

# Picture id: (width, height, bits per pixel, drawing rectangle, inside
# rectangle). The rectangles are those of the theme whose id equals the
# picture id, in 1/720 inch; they place the label area inside the picture.
PICTURES = {
    540: (340, 355, 4, (-278, -45, 2273, 2616), (0, 0, 1993, 1505)),
    541: (340, 355, 4, (-278, -1111, 2273, 1551), (0, 0, 1993, 1505)),
    542: (532, 476, 4, (-411, -94, 3614, 3450), (0, 0, 3495, 3356)),
    543: (471, 37, 4, (-113, -54, 3419, 224), (0, 0, 3305, 170)),
    544: (37, 471, 8, (-54, -113, 224, 3419), (0, 0, 170, 3305)),
    545: (471, 19, 4, (-113, -14, 3419, 125), (0, 0, 3305, 111)),
    550: (161, 135, 8, (-82, -405, 1125, 607), (0, 0, 1040, 544)),
    551: (92, 122, 4, (-62, -488, 626, 428), (0, 0, 564, 349)),
    552: (140, 172, 4, (-150, -944, 899, 346), (0, 0, 726, 320)),
    553: (188, 80, 4, (-414, -105, 995, 496), (0, 0, 958, 397)),
    560: (710, 394, 4, (-1553, -921, 3747, 1998), (0, 0, 2180, 1276)),
    561: (710, 96, 4, (-859, -85, 4467, 635), (0, 0, 4153, 544)),
    562: (96, 710, 4, (-85, -300, 635, 5026), (0, 0, 544, 4153)),
    563: (249, 179, 4, (-916, -711, 938, 632), (0, 0, 785, 516)),
    564: (247, 46, 4, (-94, -37, 1760, 309), (0, 0, 1222, 269)),
    565: (46, 247, 4, (-37, -94, 309, 1760), (0, 0, 269, 1222)),
    566: (276, 198, 4, (-99, -79, 1970, 1406), (0, 0, 1871, 1327)),
    567: (277, 63, 8, (-99, -45, 1970, 428), (0, 0, 1871, 380)),
    568: (63, 277, 8, (-45, -99, 428, 1970), (0, 0, 380, 1871)),
    570: (270, 258, 4, (-164, -264, 1860, 1672), (0, 0, 967, 1488)),
    571: (270, 19, 4, (-241, -31, 1783, 111), (0, 0, 1672, 82)),
    572: (301, 272, 8, (-136, -397, 2120, 1644), (0, 0, 1984, 1491)),
    573: (303, 31, 4, (-142, -37, 2132, 196), (0, 0, 1987, 156)),
    574: (31, 303, 8, (-37, -142, 196, 2132), (0, 0, 156, 1987)),
    580: (339, 353, 4, (-278, -1304, 2265, 1344), (0, 0, 1984, 1304)),
    581: (366, 372, 4, (-96, -71, 2648, 2718), (0, 0, 2551, 2648)),
    582: (363, 42, 4, (-96, -54, 2648, 261), (0, 0, 2551, 207)),
    583: (42, 363, 4, (-54, -96, 261, 2648), (0, 0, 207, 2551)),
    590: (378, 646, 4, (-476, -187, 2358, 4632), (0, 0, 2217, 4462)),
    591: (322, 486, 4, (-411, -164, 1998, 3436), (0, 0, 1843, 3322)),
    592: (237, 1161, 4, (-462, -1454, 1315, 7254), (0, 0, 845, 6205)),
    593: (289, 1161, 4, (-451, -1746, 1718, 6962), (0, 0, 1242, 5913)),
    594: (65, 1163, 4, (-74, -853, 414, 7869), (0, 0, 337, 7002)),
    595: (756, 639, 4, (-1089, -31, 4581, 4762), (0, 0, 2517, 357)),
    596: (756, 639, 4, (-420, -71, 5250, 4723), (0, 0, 2523, 479)),
    597: (487, 323, 4, (-845, -31, 2809, 2392), (0, 0, 1046, 283)),
    598: (323, 487, 4, (-2106, -845, 317, 2809), (0, 0, 283, 1046)),
    600: (799, 400, 4, (-2035, -1125, 3957, 1874), (0, 0, 1888, 567)),
    610: (132, 103, 4, (-187, -74, 802, 700), (0, 0, 238, 624)),
    611: (103, 132, 4, (-74, -187, 700, 802), (0, 0, 624, 238)),
    612: (109, 87, 4, (-136, -74, 680, 578), (0, 0, 207, 502)),
    613: (87, 109, 4, (-74, -136, 578, 680), (0, 0, 502, 207)),
    614: (95, 68, 4, (-119, -60, 592, 451), (0, 0, 173, 388)),
    615: (68, 95, 4, (-60, -119, 451, 592), (0, 0, 388, 173)),
    616: (288, 96, 4, (-31, -31, 2129, 689), (0, 0, 1655, 658)),
    617: (96, 288, 4, (-31, -473, 689, 1687), (0, 0, 658, 1655)),
    624: (545, 426, 8, (-247, -524, 3841, 2670), (0, 0, 2835, 1757)),
    625: (408, 368, 8, (-113, -746, 2948, 2015), (0, 0, 2835, 1757)),
    626: (449, 449, 8, (-862, -862, 2506, 2506), (0, 0, 1644, 1644)),
    627: (756, 639, 8, (-269, -884, 5400, 3909), (0, 0, 5165, 3696)),
    641: (649, 505, 8, (-1315, -43, 3552, 3745), (0, 0, 1531, 482)),
    644: (61, 411, 8, (-60, -60, 397, 3022), (0, 0, 337, 337)),
    645: (766, 350, 8, (-967, -967, 4779, 1658), (0, 0, 683, 683)),
}

# Pictures whose label area is not tinted (no magenta palette entry).
UNTINTED = {592, 593}
# Round labels and discs: the body and the label area are drawn as ellipses.
ROUND = {626, 644, 645}
# Picture 624 keeps a full 256-entry palette (biClrUsed 0); the others 5 to 29
# entries (at most 16 for 4 bits per pixel).
FULL_PALETTE = {624}

BODY_COLOURS = [
    (40, 40, 48), (0, 70, 140), (150, 30, 30), (30, 110, 60), (90, 60, 130),
    (170, 120, 40), (60, 60, 60), (0, 110, 120),
]


def palette_for(pid, bpp):
    """Returns (palette, index of each role). Roles: bg, outline, body, shade, label."""
    body = BODY_COLOURS[pid % len(BODY_COLOURS)]
    shade = tuple(min(255, c + 60) for c in body)
    label = (255, 255, 255) if pid in UNTINTED else MAGENTA
    used = [(236, 236, 232), (0, 0, 0), body, shade]
    if pid in FULL_PALETTE:
        count = 1 << bpp
    elif bpp == 4:
        count = 5 + (pid * 7) % 12  # 5 to 16
    else:
        count = 5 + (pid * 7) % 25  # 5 to 29
    fill = []
    grey = 17
    while len(used) + 1 + len(fill) < count:
        colour = (grey, grey, (grey + 8) % 256)
        if colour not in used and colour != MAGENTA and colour not in fill:
            fill.append(colour)
        grey = (grey + 37) % 256
    # The label entry sits at a different place in each palette so that the
    # library has to search for it.
    at = pid % (len(used) + 1)
    palette = used[:at] + [label] + used[at:] + fill
    roles = {}
    for name, colour in zip(("bg", "outline", "body", "shade", "label"), used + [label]):
        roles[name] = palette.index(colour)
    assert len(palette) == count
    return palette, roles


def to_pixels(x, y, w, h, draw):
    """Maps a point in 1/720 inch (inside-rectangle coordinates) into the picture."""
    dw = draw[2] - draw[0]
    dh = draw[3] - draw[1]
    return ((x - draw[0]) * w // dw, (y - draw[1]) * h // dh)


def render(pid):
    w, h, bpp, draw, inside = PICTURES[pid]
    palette, r = palette_for(pid, bpp)
    rows = [[r["bg"]] * w for _ in range(h)]  # top-down while drawing
    lx0, ly0 = to_pixels(inside[0], inside[1], w, h, draw)
    lx1, ly1 = to_pixels(inside[2], inside[3], w, h, draw)
    lx0, lx1 = max(0, lx0), min(w, max(lx1, lx0 + 1))
    ly0, ly1 = max(0, ly0), min(h, max(ly1, ly0 + 1))
    round_ = pid in ROUND

    def in_ellipse(x, y, x0, y0, x1, y1):
        cx, cy = (x0 + x1 - 1) / 2.0, (y0 + y1 - 1) / 2.0
        rx, ry = max((x1 - x0) / 2.0, 0.5), max((y1 - y0) / 2.0, 0.5)
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

    # Body: the whole picture less a one-pixel margin, outlined, with stripes.
    m = 1 if min(w, h) > 4 else 0
    for y in range(m, h - m):
        row = rows[y]
        for x in range(m, w - m):
            if round_ and not in_ellipse(x, y, m, m, w - m, h - m):
                continue
            edge = x in (m, w - m - 1) or y in (m, h - m - 1)
            if edge and not round_:
                row[x] = r["outline"]
            else:
                row[x] = r["shade"] if (y // 8) % 4 == 0 else r["body"]
    # Label area: the tinted part, with a dark outline.
    for y in range(ly0, ly1):
        row = rows[y]
        for x in range(lx0, lx1):
            if round_ and not in_ellipse(x, y, lx0, ly0, lx1, ly1):
                continue
            edge = x in (lx0, lx1 - 1) or y in (ly0, ly1 - 1)
            row[x] = r["outline"] if (edge and not round_ and lx1 - lx0 > 2 and ly1 - ly0 > 2) else r["label"]
    # A centre hole for the disc.
    if pid == 626:
        cx, cy = (lx0 + lx1) // 2, (ly0 + ly1) // 2
        hr = max(2, (lx1 - lx0) // 8)
        for y in range(cy - hr, cy + hr):
            for x in range(cx - hr, cx + hr):
                if in_ellipse(x, y, cx - hr, cy - hr, cx + hr, cy + hr):
                    rows[y][x] = r["bg"]
    return w, h, bpp, palette, rows[::-1]  # bottom-up


def run_at(row, pos):
    """Length of the run of equal pixels starting at pos, at most 255."""
    end = pos
    while end < len(row) and row[end] == row[pos] and end - pos < 255:
        end += 1
    return end - pos


def encode_rle(rows, bpp):
    """RLE8 or RLE4: runs of three or more pixels in encoded mode, stretches of
    shorter runs in absolute mode. Absolute stretches of 4-bit pictures are kept
    to an even number of pixels (whole bytes), a form every reader decodes alike."""
    data = bytearray()
    for n, row in enumerate(rows):
        pos = 0
        while pos < len(row):
            run = run_at(row, pos)
            end = pos
            if run < 3:
                while end < len(row) and end - pos < 254:
                    r = run_at(row, end)
                    if r >= 3:
                        break
                    end = min(end + r, pos + 254)
                if bpp == 4 and (end - pos) % 2:
                    end -= 1
            if end - pos >= 3:
                lit = row[pos:end]
                data += bytes((0, len(lit)))
                if bpp == 8:
                    body = bytes(lit)
                else:
                    body = bytes((lit[i] << 4) | lit[i + 1] for i in range(0, len(lit), 2))
                data += body
                if len(body) % 2:
                    data += b"\0"
                pos = end
            else:
                index = row[pos]
                data += bytes((run, index if bpp == 8 else (index << 4) | index))
                pos += run
        data += b"\x00\x01" if n == len(rows) - 1 else b"\x00\x00"
    return bytes(data)


def bmp_file(w, h, bpp, palette, rows):
    data = encode_rle(rows, bpp)
    clr_used = 0 if len(palette) == (1 << bpp) else len(palette)
    compression = 1 if bpp == 8 else 2  # BI_RLE8, BI_RLE4
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, len(data), 3780, 3780,
                       clr_used, 0)
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + len(info) + len(pal)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + pal + data


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_bitmaps.py OUTPUT_FOLDER\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for pid in sorted(PICTURES):
        blob = bmp_file(*render(pid))
        path = os.path.join(out, "%d.bmp" % pid)
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(blob)
        os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
