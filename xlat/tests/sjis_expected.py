#!/usr/bin/python3
"""Writes the expected code page 932 / JIS X 0208 table that the converter's
CharEncoder tests compare against, computed only from Python's own codecs:

  bytes 0-3       "SJIS"
  bytes 4-259     lead flags: 1 when the byte starts a double-byte character
                  of code page 932 (the cp932 incremental decoder waits for
                  a second byte)
  bytes 260-515   trail flags: 1 when the byte completes a character after
                  the lead byte 0xF0 (the user-defined area, where code page
                  932 assigns every well-formed pair)
  bytes 516-...   65536 little-endian words, index lead * 256 + trail: the
                  JIS X 0208 code of the pair, 0 when the pair is not a
                  JIS X 0208 character

The JIS code of a pair is found without Shift-JIS arithmetic: the pair is
decoded with the shift_jis codec (which knows exactly the JIS X 0208
characters) and the character is looked up in a table built by decoding
every JIS code through the euc_jp codec.

Usage: sjis_expected.py OUTPUT_FILE
"""
import codecs
import struct
import sys


def lead_flags():
    flags = bytearray(256)
    for b in range(256):
        dec = codecs.getincrementaldecoder("cp932")()
        try:
            flags[b] = 1 if dec.decode(bytes([b]), final=False) == "" else 0
        except UnicodeDecodeError:
            flags[b] = 0
    return flags


def trail_flags():
    flags = bytearray(256)
    for t in range(256):
        try:
            flags[t] = 1 if len(bytes([0xF0, t]).decode("cp932")) == 1 else 0
        except UnicodeDecodeError:
            flags[t] = 0
    return flags


def jis_of_char():
    table = {}
    for hi in range(0x21, 0x7F):
        for lo in range(0x21, 0x7F):
            try:
                ch = bytes([hi | 0x80, lo | 0x80]).decode("euc_jp")
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                table.setdefault(ch, (hi << 8) | lo)
    return table


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    jis = jis_of_char()
    words = []
    for lead in range(256):
        for trail in range(256):
            code = 0
            try:
                ch = bytes([lead, trail]).decode("shift_jis")
            except UnicodeDecodeError:
                ch = ""
            if len(ch) == 1:
                if ch not in jis:
                    sys.exit("shift_jis character %r of %02X %02X has no euc_jp code" % (ch, lead, trail))
                code = jis[ch]
            words.append(code)
    assigned = sum(1 for w in words if w)
    if assigned != 6879:
        sys.exit("expected the 6879 characters of JIS X 0208, the codecs gave %d" % assigned)
    with open(sys.argv[1], "wb") as f:
        f.write(b"SJIS")
        f.write(lead_flags())
        f.write(trail_flags())
        f.write(struct.pack("<65536H", *words))


if __name__ == "__main__":
    main()
