#!/usr/bin/python3
"""Reads the favourites order file the views' tests wrote
(objdock_favorites_out/favorite.ini beside the test program) with python's
configparser: section "0" FavAllCount, sections "1".."n" FavName.

    check_objdock_favorites.py TEST_BIN_DIR
"""
import configparser
import os
import sys

path = os.path.join(sys.argv[1], "objdock_favorites_out", "favorite.ini")
ini = configparser.ConfigParser()
ini.optionxform = str  # keys keep their case
with open(path, encoding="latin-1") as f:
    ini.read_file(f)
names = [ini[str(i)]["FavName"] for i in range(1, int(ini["0"]["FavAllCount"]) + 1)]
expected = ["second.lbp", "first.lbp", "third one.lbp"]
if names != expected or sorted(ini.sections()) != ["0", "1", "2", "3"]:
    print("favorite.ini read back:", {s: dict(ini[s]) for s in ini.sections()}, "expected names", expected)
    sys.exit(1)
print("favorite.ini read back in order:", names)
