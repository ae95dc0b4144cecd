#!/usr/bin/python3
"""Checks the code page 932 bytes of the date formats written by the code
page 932 run (eras, kanji numerals, full-width digits): the file goes through
iconv, and the text must be what the formats and the numeral rules give."""
import subprocess
import sys

EXPECTED = [
    "昭和64年1月7日",      # the last day before the era of 8 January 1989
    "平成1年1月8日",
    "1868年10月22日",      # before the first era: the plain year
    "平成31年4月30日",
    "令和1年5月1日",       # the era begun on 1 May 2019
    "二〇二四/十二/二十/十/三",  # the first number digit by digit, later ones counted
    "二〇二四年三月五日",
    "２０２４-０５",
]

def main():
    raw = open(sys.argv[1], "rb").read()
    out = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8"], input=raw, capture_output=True, check=True)
    lines = out.stdout.decode("utf-8").split("\n")[:-1]
    if lines != EXPECTED:
        for got, want in zip(lines + [""] * len(EXPECTED), EXPECTED):
            print(("ok   " if got == want else "DIFF ") + repr(got) + " / " + repr(want))
        return 1
    print("all %d texts match" % len(EXPECTED))
    return 0

sys.exit(main())
