#!/usr/bin/python3
"""Writes the expected full-width forms of the single bytes of code page 932
that the older converters' encoder tests compare against:

  bytes 0-3     "FWJS"
  bytes 4-515   256 little-endian words, index the byte: the JIS X 0208
                code of the byte's full-width form, 0 when it has none

The full-width form comes from Unicode: the fullwidth block for ASCII 0x21
to 0x7E, the ideographic space for 0x20, and the compatibility (NFKC) form
of the half-width katakana 0xA1 to 0xDF. Six of these are not characters of
JIS X 0208; they are taken as the JIS X 0208 character that stands for them
on the printer's keyboard: quotation marks as the right quotation marks,
the hyphen as the minus sign, the tilde as the overline, and the two sound
marks as their spacing forms. The JIS code is the character's euc_jp
encoding less 0x80 in each byte.

Usage: fullwidth_expected.py OUTPUT_FILE
"""
import struct
import sys
import unicodedata

STANDS_FOR = {"\uff02": "\u201d", "\uff07": "\u2019", "\uff0d": "\u2212", "\uff5e": "\uffe3",
              "\u3099": "\u309b", "\u309a": "\u309c"}


def full_width(b):
    if b == 0x20:
        return "\u3000"
    if 0x21 <= b <= 0x7E:
        return chr(b + 0xFEE0)
    if 0xA1 <= b <= 0xDF:
        return unicodedata.normalize("NFKC", bytes([b]).decode("cp932"))
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    words = []
    for b in range(256):
        ch = full_width(b)
        code = 0
        if ch is not None:
            ch = STANDS_FOR.get(ch, ch)
            euc = ch.encode("euc_jp")
            sjis = ch.encode("shift_jis")
            if len(euc) != 2 or len(sjis) != 2:
                sys.exit("full-width form of %02X is not a JIS X 0208 character" % b)
            code = ((euc[0] & 0x7F) << 8) | (euc[1] & 0x7F)
        words.append(code)
    if sum(1 for w in words if w) != 95 + 63:
        sys.exit("expected 158 full-width forms")
    with open(sys.argv[1], "wb") as f:
        f.write(b"FWJS")
        f.write(struct.pack("<256H", *words))


if __name__ == "__main__":
    main()
