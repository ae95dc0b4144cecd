#!/usr/bin/env python3
"""Registers Wexly_COM42.dll with Wine's regsvr32 in a prefix of its own,
reads the entries back with reg query, creates the add-in by its ProgID from
a VBScript run by cscript, then unregisters it (also with subkeys added
under its keys, and again when it is gone).
Usage: check_comaddin_registry.py SOURCE_DIR ARCH PREFIX DLL"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(sys.argv[1], "tools", "wine"))
import winetest  # noqa: E402

arch, prefix, dll = sys.argv[2], sys.argv[3], sys.argv[4]
wine = winetest.Prefix(arch, prefix, drop_fixme=True)
wine.make_afresh()
wine.must(["cmd", "/c", "echo", "ready"], "making the prefix")  # made from its template before files go in
failures = []

CLSID = "{B23C2261-F741-4b9b-91CD-B989404AFE23}"
OUTLOOK_KEY = r"HKLM\Software\Microsoft\Office\Outlook\Addins\WexlyAddin42.ComAddin"
CLSID_KEY = "HKCR\\CLSID\\" + CLSID
PROGID_KEY = r"HKCR\WexlyAddin42.ComAddin"

# Installed in a folder with blanks, as the setup program does.
folder = r"C:\Program Files\Dorvane Test\Addins"
os.makedirs(wine.drive_c(folder), exist_ok=True)
shutil.copy(dll, wine.drive_c(folder + r"\Wexly_COM42.dll"))
path = folder + r"\Wexly_COM42.dll"


def query(key, value=None):
    args = ["reg", "query", key] + (["/v", value] if value else ["/ve"])
    code, text = wine.run(args)
    return code, text


def value_of(key, value=None):
    code, text = query(key, value)
    if code != 0:
        failures.append("reg query %s %s failed:\n%s" % (key, value, text))
        return None
    for line in text.splitlines():
        parts = line.split(None, 2) if value else line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            return parts[2].strip() if len(parts) > 2 else ""
    failures.append("no value %s in %s:\n%s" % (value, key, text))
    return None


wine.must(["regsvr32", "/s", path], "regsvr32")
expect = [
    (OUTLOOK_KEY, "LoadBehavior", "0x3"),
    (OUTLOOK_KEY, "CommandLineSafe", "0x0"),
    (OUTLOOK_KEY, "FriendlyName", "Office COM Addin"),
    (OUTLOOK_KEY, "Description", "Office COM Addin"),
    (CLSID_KEY, None, "Office COM Addin"),
    (CLSID_KEY + r"\InprocServer32", None, path),
    (CLSID_KEY + r"\ProgID", None, "WexlyAddin42.ComAddin"),
    (PROGID_KEY, None, "Office COM Addin"),
    (PROGID_KEY + r"\CLSID", None, CLSID),
]
for key, value, want in expect:
    got = value_of(key, value)
    if got is not None and got.lower() != want.lower():
        failures.append("%s %s: %r, not %r" % (key, value or "(default)", got, want))
code, text = query(CLSID_KEY + r"\InprocServer32", "ThreadingModel")
if code == 0:
    failures.append("a threading model was written:\n" + text)

script = wine.drive_c(r"C:\create_addin.vbs")
with open(script, "w") as f:
    f.write('Set o = CreateObject("WexlyAddin42.ComAddin")\r\n'
            'If o Is Nothing Then WScript.Quit 3\r\n'
            'WScript.Echo "created"\r\n'
            'WScript.Quit 0\r\n')
code, text = wine.run(["cscript", "//nologo", r"C:\create_addin.vbs"])
if code != 0 or "created" not in text:
    failures.append("cscript could not create the add-in (%d):\n%s" % (code, text))

# Subkeys someone else added go with the keys.
for key in (OUTLOOK_KEY + r"\Extra\Deeper", CLSID_KEY + r"\Extra", PROGID_KEY + r"\Extra\Deeper"):
    wine.must(["reg", "add", key, "/v", "x", "/d", "y", "/f"], "reg add " + key)
wine.must(["regsvr32", "/s", "/u", path], "regsvr32 /u")
for key in (OUTLOOK_KEY, CLSID_KEY, PROGID_KEY):
    code, text = wine.run(["reg", "query", key])
    if code == 0:
        failures.append("%s is still there:\n%s" % (key, text))
wine.must(["regsvr32", "/s", "/u", path], "regsvr32 /u when nothing is registered")

wine.server_down()
for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
