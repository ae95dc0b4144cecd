#!/usr/bin/python3
"""Reads the template profile sections the date object wrote (the model
layer's test DateTimeTest.ProfileSectionsAndQueries, one file per code page
run) with Python's configparser: a date of today moved by -3 months carries
",m-3" where the template allows signed offsets (capability bit 0x100) and
",m0" where it does not; a fixed date is written as its text; every value
stands between double quotes; the keys follow the common "Rect" in the
template's order with the alignment keys empty.

    check_datetime_profile.py TEXT_OUT_DIR
"""
import configparser
import glob
import os
import sys

EXPECTED = {
    "Text1": '"{{Date,%Y/%m/%d,m-3}}"',
    "Text2": '"{{Date,%Y/%m/%d,m0}}"',
    "Text3": '"2025/12/24"',
}
KEYS = ["rect", "text", "font", "alignment", "textcontrol", "charinterval", "lineinterval", "rotate"]


def main():
    files = sorted(glob.glob(os.path.join(sys.argv[1], "dt_profile_*.ini")))
    if not files:
        print("no dt_profile_*.ini in %s (run the model layer's tests first)" % sys.argv[1])
        return 1
    bad = 0
    for path in files:
        parser = configparser.ConfigParser(interpolation=None, strict=False)
        with open(path, encoding="latin-1") as f:
            parser.read_file(f)
        for section, want in EXPECTED.items():
            got = parser.get(section, "Text", fallback=None)
            if got != want:
                print("%s [%s] Text=%r, expected %r" % (os.path.basename(path), section, got, want))
                bad += 1
            keys = list(parser[section].keys()) if parser.has_section(section) else []
            if keys != KEYS:
                print("%s [%s] keys %r, expected %r" % (os.path.basename(path), section, keys, KEYS))
                bad += 1
            for key in ("alignment", "textcontrol", "charinterval", "lineinterval"):
                if parser.get(section, key, fallback=None) != "":
                    print("%s [%s] %s is not empty" % (os.path.basename(path), section, key))
                    bad += 1
            if parser.get(section, "rotate", fallback=None) != "0":
                print("%s [%s] Rotate is not 0" % (os.path.basename(path), section))
                bad += 1
    if bad:
        return 1
    print("%d profile(s): %d sections as expected" % (len(files), len(EXPECTED)))
    return 0


sys.exit(main())
