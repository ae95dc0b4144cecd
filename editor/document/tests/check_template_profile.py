#!/usr/bin/env python3
"""Reads the template profile the model tests exported (shapes.paf) with
Python's own INI reader and checks its keys and companion files: a
rectangle and a line give no text or barcode section and one composite
picture; the preview is the page at 96 dpi in one bit per pixel."""
import configparser
import os
import struct
import sys


def bmp_header(path):
    with open(path, "rb") as f:
        head = f.read(54)
    assert head[:2] == b"BM", path
    width, height = struct.unpack_from("<ii", head, 18)
    bpp = struct.unpack_from("<H", head, 28)[0]
    return width, abs(height), bpp


def main(folder):
    paf = os.path.join(folder, "shapes.paf")
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    with open(paf, encoding="latin-1") as f:
        ini.read_file(f)
    failures = []

    def expect(section, key, want):
        got = ini.get(section, key, fallback=None)
        if got != want:
            failures.append(f"[{section}] {key}: {got!r}, expected {want!r}")

    expect("Profile", "FormatVersion", "2.00")
    expect("Profile", "ProductName", "Wexly HostLink")
    expect("Template", "Unit", "720")
    expect("Template", "Orientation", "1")
    expect("Template", "PrinterID", "5030")
    expect("Template", "PaperID", "259")
    expect("Template", "Printer", "Label Printer 5030")
    expect("Template", "ImageNum", "1")
    for key in ("TextNum", "BarcodeNum", "2DBarcodeNum"):
        expect("Template", key, "0")
    size = ini.get("Template", "Size", fallback="")
    if not size.endswith(",0"):
        failures.append(f"Size {size!r} does not end in ',0'")
    for section in ("Text1", "Barcode1", "2DBarcode1", "Image2"):
        if ini.has_section(section):
            failures.append(f"unexpected section {section}")
    # Both shapes inside the layout, the one outside left out of the picture.
    rect = [int(v) for v in ini.get("Image1", "Rect").split(",")]
    if rect[0] > 100 or rect[1] > 100 or rect[2] < 1200 or rect[3] < 810 or min(rect) < 0:
        failures.append(f"Image1 Rect {rect}")
    image = os.path.join(folder, ini.get("Image1", "ImageFile"))
    if not os.path.exists(image):
        failures.append(f"ImageFile {image} missing")
    preview = os.path.join(folder, ini.get("Template", "PreviewFile"))
    if not os.path.exists(preview):
        failures.append(f"PreviewFile {preview} missing")
    else:
        width, height, bpp = bmp_header(preview)
        # 1440 units across the feed at 96 dpi; the page runs down (portrait).
        if width != 1440 * 96 // 720 or bpp != 1 or height <= 0:
            failures.append(f"preview {width}x{height}x{bpp}")
    for line in failures:
        print(line)
    print(f"{0 if failures else 1} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
