#!/usr/bin/python3
"""Runs the template-profile benchmark once for its large label and once for
the label of 50 objects, and reads what it wrote with Python's own INI
reader (strict: a section or key written twice fails): the counts name
exactly the object sections, every line is a "[section]" or "key=value"
line ending in CR LF, every object has its rectangle and the keys of its
kind, the companion pictures exist, and the small label's printer data is
a template file. The benchmark itself fails when the converter does not
refuse the large label for its number of objects or does not convert the
small one.

Usage: check_profile_bench.py WINERUN PREFIX ARCH BENCH_EXE OUT_DIR"""
import configparser
import os
import re
import shutil
import subprocess
import sys

KINDS = {"TextNum": "Text", "BarcodeNum": "Barcode", "2DBarcodeNum": "2DBarcode", "ImageNum": "Image"}
KEYS = {"Text": ("Rect", "Text", "Font"), "Barcode": ("Rect", "Protocol", "Data"),
        "2DBarcode": ("Rect", "Data"), "Image": ("Rect", "ImageFile")}


def check_profile(folder, expected_counts):
    failures = []
    path = os.path.join(folder, "bench.paf")
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        failures.append("the last line does not end in CR LF")
    for n, line in enumerate(lines[:-1], 1):
        if not re.fullmatch(rb"\[[^\]\r\n]+\]|[^\s=\[][^=\r\n]*=[^\r\n]*", line) or line.rstrip() != line:
            failures.append("line %d is neither a section nor a key: %r" % (n, line))
    ini = configparser.ConfigParser(interpolation=None, strict=True)
    ini.optionxform = str
    try:
        ini.read_string(data.decode("latin-1"))
    except configparser.Error as e:
        return failures + ["configparser: %s" % e]
    for key, kind in KINDS.items():
        count = ini.getint("Template", key)
        if expected_counts is not None and count != expected_counts[kind]:
            failures.append("%s %d, expected %d" % (key, count, expected_counts[kind]))
        for n in range(1, count + 1):
            section = "%s%d" % (kind, n)
            if not ini.has_section(section):
                failures.append("section %s missing" % section)
                continue
            for k in KEYS[kind]:
                if not ini.has_option(section, k):
                    failures.append("[%s] has no %s" % (section, k))
            rect = ini.get(section, "Rect", fallback="")
            if not re.fullmatch(r"-?\d+,-?\d+,-?\d+,-?\d+", rect):
                failures.append("[%s] Rect %r" % (section, rect))
            image = ini.get(section, "ImageFile", fallback=None)
            if image is not None and not os.path.exists(os.path.join(folder, image)):
                failures.append("[%s] ImageFile %s missing" % (section, image))
        if ini.has_section("%s%d" % (kind, count + 1)):
            failures.append("section %s%d beyond the count" % (kind, count + 1))
    objects = [s for s in ini.sections() if s not in ("Profile", "Template")]
    if len(objects) != sum(ini.getint("Template", k) for k in KINDS):
        failures.append("%d object sections for the counts" % len(objects))
    preview = ini.get("Template", "PreviewFile", fallback="")
    if not preview or not os.path.exists(os.path.join(folder, preview)):
        failures.append("PreviewFile %r missing" % preview)
    return failures


def run_bench(winerun, prefix, arch, bench, folder, extra):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    target = "Z:" + os.path.abspath(folder).replace("/", "\\")
    env = dict(os.environ, WX_MSGBOX_AUTO="1")
    run = subprocess.run([winerun, "--prefix", prefix, "--arch", arch, bench, "1", target] + extra,
                         capture_output=True, text=True, timeout=600, env=env)
    print(run.stdout)
    if run.returncode != 0:
        return ["the benchmark %s ended with %d: %s" % (" ".join(extra), run.returncode, run.stderr[-2000:])]
    return []


def main():
    winerun, prefix, arch, bench, out = sys.argv[1:6]
    failures = []
    large, small = os.path.join(out, "large"), os.path.join(out, "small")
    failures += run_bench(winerun, prefix, arch, bench, large, [])
    if not failures:
        failures += check_profile(large, {"Text": 120, "Barcode": 30, "2DBarcode": 30, "Image": 3})
    failures += run_bench(winerun, prefix, arch, bench, small, ["--rows", "6"])
    if not failures:
        failures += check_profile(small, {"Text": 24, "Barcode": 6, "2DBarcode": 6, "Image": 3})
        with open(os.path.join(small, "bench.pd3"), "rb") as f:
            pd3 = f.read()
        if len(pd3) < 64 or pd3[:2] != b"\x90\x40" or pd3[6:8] != b"\x00\x01":
            failures.append("bench.pd3 is no template file: %r" % pd3[:8])
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("OK: both profiles read whole, the small one converted")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
