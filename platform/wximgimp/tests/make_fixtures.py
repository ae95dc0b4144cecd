#!/usr/bin/python3
"""Writes the picture fixtures of the image-import tests with PIL.

For every picture <name>.<ext> it also writes <name>.<ext>.rgb: width and height as
two little-endian u32 followed by the RGB bytes, top row first, exactly as PIL
reads the written file back. That is the reference the decoded pixels must
match."""
import os
import struct
import subprocess
import sys

from PIL import Image


def gradient(width, height):
    img = Image.new("RGB", (width, height))
    px = img.load()
    for y in range(height):
        for x in range(width):
            px[x, y] = ((x * 255) // max(1, width - 1), (y * 255) // max(1, height - 1), ((x + y) * 7) % 256)
    return img


def smooth(width, height):
    # Slow colour changes keep the JPEG decoders of different makers close.
    img = Image.new("RGB", (width, height))
    px = img.load()
    for y in range(height):
        for x in range(width):
            px[x, y] = (40 + x * 3, 60 + y * 3, 200 - x - y)
    return img


def pattern(width, height, colours):
    img = Image.new("P", (width, height))
    palette = []
    for i in range(colours):
        palette += [(i * 37) % 256, (i * 91 + 17) % 256, (255 - i * 13) % 256]
    img.putpalette(palette + [0] * (768 - len(palette)))
    px = img.load()
    for y in range(height):
        for x in range(width):
            px[x, y] = (x * 3 + y * 5 + (x * y) // 3) % colours
    return img


def write_bmp4(path, image):
    """PIL writes no 4-bit BMP, so this one is laid out by hand: file header,
    40-byte information header, 16 palette entries, bottom-up rows of two
    pixels a byte padded to 4 bytes."""
    width, height = image.size
    stride = ((width * 4 + 31) // 32) * 4
    palette = image.getpalette()[:48]
    px = image.load()
    rows = b""
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            row[x // 2] |= px[x, y] << (4 if x % 2 == 0 else 0)
        rows += bytes(row)
    table = b"".join(bytes([palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0]) for i in range(16))
    off = 14 + 40 + len(table)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", off + len(rows), 0, 0, off))
        out.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 0))
        out.write(table + rows)


def write_rle8(path, image):
    """An 8-bit run-length coded BMP laid out by hand: each row as runs of
    (count, index) pairs, then end of line (0, 0); end of picture (0, 1)."""
    width, height = image.size
    palette = image.getpalette()[:768]
    px = image.load()
    codes = bytearray()
    for y in reversed(range(height)):
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 255 and px[x + run, y] == px[x, y]:
                run += 1
            codes += bytes([run, px[x, y]])
            x += run
        codes += b"\x00\x00"
    codes += b"\x00\x01"
    table = b"".join(bytes([palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0]) for i in range(256))
    off = 14 + 40 + len(table)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", off + len(codes), 0, 0, off))
        out.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(codes), 2835, 2835, 256, 0))
        out.write(table + bytes(codes))


def write_bmp16(path, image, masks):
    """A 16-bit BMP laid out by hand: with masks (red, green, blue) as
    BI_BITFIELDS, the masks following the information header; without them as
    plain 5-5-5 rows."""
    width, height = image.size
    stride = ((width * 16 + 31) // 32) * 4
    fields = masks or (0x7C00, 0x03E0, 0x001F)
    px = image.load()
    rows = b""
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            value = 0
            for channel, mask in zip(px[x, y], fields):
                low = (mask & -mask).bit_length() - 1
                bits = bin(mask).count("1")
                value |= ((channel >> (8 - bits)) << low) & mask
            struct.pack_into("<H", row, 2 * x, value)
        rows += bytes(row)
    extra = struct.pack("<III", *masks) if masks else b""
    off = 14 + 40 + len(extra)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", off + len(rows), 0, 0, off))
        out.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 16, 3 if masks else 0, len(rows), 2835, 2835, 0, 0))
        out.write(extra + rows)


class Bmp16:
    """Stands in for an image whose save writes a 16-bit BMP."""

    def __init__(self, image, masks=None):
        self.image = image
        self.masks = masks

    def save(self, path):
        write_bmp16(path, self.image, self.masks)


class Rle8:
    """Stands in for an image whose save writes a run-length coded BMP."""

    def __init__(self, image):
        self.image = image

    def save(self, path):
        write_rle8(path, self.image)


class Bmp4:
    """Stands in for an image whose save writes a 4-bit BMP."""

    def __init__(self, image):
        self.image = image

    def save(self, path):
        write_bmp4(path, self.image)


def write(folder, name, ext, image, **options):
    path = os.path.join(folder, name + "." + ext)
    image.save(path, **options)
    back = Image.open(path)
    back.load()
    rgb = back.convert("RGB")
    with open(path + ".rgb", "wb") as out:
        out.write(struct.pack("<II", rgb.width, rgb.height))
        out.write(rgb.tobytes())


def reference(path, image):
    """The .rgb reference of a picture with transparency: its colours laid
    over white paper, as a label shows it."""
    rgba = image.convert("RGBA")
    paper = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    rgb = Image.alpha_composite(paper, rgba).convert("RGB")
    with open(path + ".rgb", "wb") as out:
        out.write(struct.pack("<II", rgb.width, rgb.height))
        out.write(rgb.tobytes())


def translucent(width, height):
    """Colours with an alpha channel: fully clear, half and opaque parts."""
    img = gradient(width, height).convert("RGBA")
    px = img.load()
    for y in range(height):
        for x in range(width):
            r, g, b, _ = px[x, y]
            px[x, y] = (r, g, b, 0 if x < width // 3 else (128 if x < 2 * width // 3 else 255))
    return img


def write_forms(folder):
    """The forms of PNG, JPEG, GIF and TIFF that cameras, editors and
    browsers write, by two encoders (PIL and ImageMagick): 16 bits a
    channel, interlaced, a palette with a transparent entry, grey with
    alpha, colours with alpha, progressive JPEG, LZW TIFF. Each picture's
    reference is what its decoder gives laid over white."""
    base = gradient(47, 29)
    # 16 bits a channel and interlaced rows, by ImageMagick from a PIL PNG.
    src = os.path.join(folder, "forms_source.png")
    base.save(src)
    for name, args in (("png16", ["-depth", "16"]), ("interlaced", ["-interlace", "PNG"]),
                       ("interlaced16", ["-depth", "16", "-interlace", "PNG"])):
        out = os.path.join(folder, "form_" + name + ".png")
        subprocess.run(["convert", src] + args + [out], check=True)
        reference(out, Image.open(out))
    grey16 = Image.new("I;16", (37, 23))
    grey16.putdata([(x * 1700 + y * 900) % 65536 for y in range(23) for x in range(37)])
    out = os.path.join(folder, "form_grey16.png")
    grey16.save(out)
    back = Image.open(out)
    # PIL reads 16-bit grey as 32-bit integers: the reference takes the top byte.
    reference(out, back.point(lambda v: v / 256).convert("L"))
    pal = pattern(39, 21, 16)
    out = os.path.join(folder, "form_palette_clear.png")
    pal.save(out, transparency=3)
    reference(out, Image.open(out))
    out = os.path.join(folder, "form_grey_alpha.png")
    la = base.convert("L").convert("LA")
    la.putalpha(translucent(47, 29).getchannel("A"))
    la.save(out)
    reference(out, Image.open(out))
    out = os.path.join(folder, "form_rgba.png")
    translucent(47, 29).save(out)
    reference(out, Image.open(out))
    out = os.path.join(folder, "form_rgba16.png")
    subprocess.run(["convert", out.replace("rgba16", "rgba"), "-depth", "16", out], check=True)
    reference(out, Image.open(out.replace("rgba16", "rgba")))
    out = os.path.join(folder, "form_progressive.jpg")
    smooth(48, 40).save(out, quality=95, subsampling=0, progressive=True)
    reference(out, Image.open(out))
    out = os.path.join(folder, "form_clear.gif")
    pal.save(out, transparency=3)
    reference(out, Image.open(out))
    out = os.path.join(folder, "form_lzw.tif")
    base.save(out, compression="tiff_lzw")
    reference(out, Image.open(out))
    out = os.path.join(folder, "form_rgba.tif")
    translucent(47, 29).save(out)
    reference(out, Image.open(out))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    # Odd widths exercise the row padding of every depth.
    write(folder, "mono", "bmp", pattern(37, 21, 2).convert("1", dither=Image.Dither.NONE))
    write(folder, "four", "bmp", Bmp4(pattern(29, 17, 16)))
    write(folder, "eight", "bmp", pattern(31, 19, 200))
    write(folder, "true", "bmp", gradient(33, 23))
    write(folder, "runs", "bmp", Rle8(pattern(27, 15, 5).resize((54, 15), Image.Resampling.NEAREST)))
    write(folder, "alpha", "bmp", gradient(19, 13).convert("RGBA"))
    write(folder, "sixteen", "bmp", Bmp16(gradient(23, 11), (0xF800, 0x07E0, 0x001F)))
    write(folder, "fifteen", "bmp", Bmp16(gradient(21, 9)))
    write(folder, "true", "dib", gradient(35, 9), format="BMP")
    write(folder, "picture", "tif", gradient(41, 27))
    write(folder, "picture", "gif", pattern(43, 25, 64))
    write(folder, "picture", "png", gradient(45, 31))
    write(folder, "picture", "ico", gradient(32, 32), sizes=[(32, 32)])
    write(folder, "classic", "ico", gradient(16, 16), sizes=[(16, 16)], bitmap_format="bmp")
    write(folder, "photo", "jpg", smooth(48, 40), quality=95, subsampling=0)
    # The same kind under its long name in capitals.
    write(folder, "photo", "JPEG", smooth(48, 40), format="JPEG", quality=95, subsampling=0)
    # BMP files whose headers lie about their bytes.
    with open(os.path.join(folder, "true.bmp"), "rb") as f:
        good = f.read()
    with open(os.path.join(folder, "eight.bmp"), "rb") as f:
        paletted = f.read()

    def lying(name, data, offset, fmt, value):
        data = bytearray(data)
        struct.pack_into(fmt, data, offset, value)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes(data))

    lying("short.bmp", good[:-100], 2, "<I", len(good) - 100)
    lying("wide.bmp", good, 18, "<i", 100000)
    lying("tall.bmp", good, 22, "<i", -100000)
    lying("offset.bmp", good, 10, "<I", 0xFFFF0000)
    lying("colours.bmp", paletted, 46, "<I", 100000)
    lying("depth.bmp", good, 28, "<H", 7)
    lying("header.bmp", good, 14, "<I", 0x7FFFFFF0)
    write_forms(folder)
    # A file of the right name that holds no picture.
    with open(os.path.join(folder, "broken.png"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + b"\x00" * 20)
    return 0


if __name__ == "__main__":
    sys.exit(main())
