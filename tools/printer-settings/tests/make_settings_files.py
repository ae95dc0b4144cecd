#!/usr/bin/python3
"""Writes the settings files the settings-file tests read (with configparser,
as another program would write them)."""
import configparser
import os
import shutil
import sys

out = sys.argv[1]
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)


def write(name, sections):
    parser = configparser.ConfigParser()
    parser.optionxform = str  # keep the keys' case
    for section, values in sections.items():
        parser[section] = {k: str(v) for k, v in values.items()}
    with open(os.path.join(out, name), "w", newline="\r\n") as f:
        parser.write(f, space_around_delimiters=False)


write("in9600.ini", {"Communication Settings": {"BaudRate": 9600, "BitLength": 1, "Parity": 2, "BusyControl": 0},
                     "Printer Settings": {"PresetTemplate": 3, "CutOption": 9, "Language": 1041}})
write("in31250.ini", {"Communication Settings": {"BaudRate": 31250, "BitLength": 0, "Parity": 1,
                                                 "BusyControl": 1}})
