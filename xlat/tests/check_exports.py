#!/usr/bin/env python3
"""Checks the export tables of the converter modules with objdump -p:
directory name, undecorated names and the ordinal of every export.

usage: check_exports.py OBJDUMP BIN_DIR
"""
import re
import subprocess
import sys

NINE = ["Initialize", "TcGetLastError", "GetKeyInfo", "QueryInfo", "CnvPafToPd3",
        "CnvCsvToPd3", "CnvBmpToPd3", "CnvPmtToPd3", "CnvPd3ToPmt"]
SEVEN = ["Initialize", "TcGetLastError", "GetKeyInfo", "CnvPafToPd3", "CnvCsvToPd3",
         "CnvBmpToPd3", "QueryInfo"]

# file: (name in the export directory, exports in ordinal order from 1)
MODULES = {
    "Xlat.dll": ("Xlat.dll", NINE),
    "Xlat5030.dll": ("Xlat5030.dll", NINE),
    "Xlat3432.dll": ("Xlat3432.dll", NINE),
    "Xlat5130.dll": ("Xlat5130.dll", NINE),
    "Xlat3232.dll": ("Xlat3232.dll", SEVEN),
    "Xlat5530.dll": ("Xlat5530.dll", SEVEN),
    "Xlat3430.dll": ("Xlat4930.dll", SEVEN),
    "Xlat4C30.dll": ("Xlat4C30.dll", SEVEN),
    "Xlat4D30.dll": ("Xlat4C30.dll", SEVEN),
    "Xlat4930.dll": ("Xlat4930.dll", SEVEN),
}


def exports(objdump, path):
    text = subprocess.run([objdump, "-p", path], check=True, capture_output=True,
                          text=True).stdout
    name = re.search(r"^Name\s+[0-9a-fA-F]+\s+(\S+)\s*$", text, re.M)
    base = re.search(r"Ordinal Base\s+(\d+)", text)
    table = text.split("[Ordinal/Name Pointer] Table", 1)
    if not name or not base or len(table) < 2:
        return None, {}
    by_name = {}
    for m in re.finditer(r"^\s*\[\s*(\d+)\]\s+(\S+)\s*$", table[1], re.M):
        by_name[m.group(2)] = int(m.group(1)) + int(base.group(1))
    return name.group(1), by_name


def main():
    objdump, bindir = sys.argv[1], sys.argv[2]
    faults = []
    for file, (dirname, names) in MODULES.items():
        got_name, by_name = exports(objdump, bindir + "/" + file)
        if got_name != dirname:
            faults.append(f"{file}: export directory name {got_name!r}, expected {dirname!r}")
        for ordinal, export in enumerate(names, 1):
            if by_name.get(export) != ordinal:
                faults.append(f"{file}: {export} at ordinal {by_name.get(export)}, expected {ordinal}")
        for export in NINE:
            if export not in names and export in by_name:
                faults.append(f"{file}: {export} must not be exported")
        owners = {o: n for n, o in by_name.items()}
        for ordinal in range(1, len(names) + 1):
            if owners.get(ordinal) != names[ordinal - 1]:
                faults.append(f"{file}: ordinal {ordinal} is {owners.get(ordinal)!r}")
        decorated = [n for n in by_name if re.match(r"^(%s)@" % "|".join(NINE), n)]
        if decorated:
            faults.append(f"{file}: decorated names {decorated}")
    for f in faults:
        print(f)
    print("export tables: %d modules, %d faults" % (len(MODULES), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
