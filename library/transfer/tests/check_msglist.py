#!/usr/bin/python3
"""Reads the message list the transfer tests made (new_4c30.pmt) with
Python's configparser."""
import configparser
import datetime
import sys

out = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


cp = configparser.ConfigParser(interpolation=None)
cp.optionxform = str
with open(out + "/new_4c30.pmt", encoding="cp1252") as f:
    cp.read_file(f)
check(cp.sections() == ["Profile", "Message", "MsgData1", "MsgData2", "MsgData3"], "sections %s" % cp.sections())
p = cp["Profile"]
check(list(p) == ["FormatVersion", "LanguageID", "ProductName", "Create", "Update", "Copyright"], "profile %s" % list(p))
check(p["FormatVersion"] == "0.10" and p["ProductName"] == "Wexly HostLink", "profile values %s" % dict(p))
check(len(p["LanguageID"]) == 4 and p["LanguageID"] == p["LanguageID"].upper(), "language %s" % p["LanguageID"])
datetime.datetime.strptime(p["Create"], "%Y/%m/%d")
check(p["Create"] == p["Update"], "dates")
check(str(datetime.date.today().year) in p["Copyright"], "copyright %s" % p["Copyright"])
m = cp["Message"]
check(dict(m) == {"Printer": "Wexly PT-9", "PrinterID": "4C30", "MaxUserMsgNum": "3", "MaxDispMsgLen": "15",
                  "MaxPrintMsgLen": "64"}, "message %s" % dict(m))
check(list(m) == ["Printer", "PrinterID", "MaxUserMsgNum", "MaxDispMsgLen", "MaxPrintMsgLen"], "order %s" % list(m))
for n in (1, 2, 3):
    d = cp["MsgData%d" % n]
    check(dict(d) == {"DispMsg": "", "PrintMsg": "", "Selected": "0"}, "MsgData%d %s" % (n, dict(d)))
for f in failures:
    print("FAIL:", f)
print("checked with", len(failures), "failures")
sys.exit(1 if failures else 0)
