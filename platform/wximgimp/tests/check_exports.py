#!/usr/bin/python3
"""Reads the export table of WxImgImp.dll with objdump -p and checks the
ordinals the editor binds (1-5, 7, 8) and the three names the library program
binds; ordinals 1, 2, 7 and 8 carry no name."""
import re
import subprocess
import sys


def main():
    objdump, dll = sys.argv[1], sys.argv[2]
    text = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    start = text.find("Export Address Table")
    names_at = text.find("[Ordinal/Name Pointer] Table")
    if start < 0 or names_at < 0:
        print("no export table in objdump output")
        return 1
    base = int(re.search(r"Ordinal Base\s+(\d+)", text).group(1))
    ordinals = set()
    # Export address table rows: "\t[   0] +base[   1] 00001234 Export RVA".
    for m in re.finditer(r"\[\s*\d+\] \+base\[\s*(\d+)\]\s+[0-9a-f]+ Export RVA", text[start:names_at]):
        ordinals.add(int(m.group(1)))
    if not ordinals:
        # Older objdump prints "[index] address" with ordinal = base + index.
        for m in re.finditer(r"^\s*\[\s*(\d+)\]\s+[0-9a-f]+ Export RVA", text[start:names_at], re.M):
            ordinals.add(base + int(m.group(1)))
    named = {}
    # Name rows: "\t[   2] Name" with the index from the ordinal base, or
    # "\t[   2] +base[   3] Name" in newer objdump.
    for m in re.finditer(r"^\s*\[\s*(\d+)\](?:\s+\+base\[\s*(\d+)\])?\s+(\S+)\s*$",
                         text[names_at:].split("\n\n")[0], re.M):
        named[m.group(3)] = int(m.group(2)) if m.group(2) else base + int(m.group(1))
    want_ordinals = {1, 2, 3, 4, 5, 7, 8}
    want_names = {"ImgImportFree": 3, "ImgImportIsAvailable": 4, "ImgImportFromFile": 5}
    ok = True
    if ordinals != want_ordinals:
        print("ordinals:", sorted(ordinals), "expected:", sorted(want_ordinals))
        ok = False
    if named != want_names:
        print("names:", named, "expected:", want_names)
        ok = False
    if ok:
        print("exports as expected:", sorted(ordinals), named)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
