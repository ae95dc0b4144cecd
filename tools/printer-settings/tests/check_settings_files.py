#!/usr/bin/python3
"""Reads the settings files the settings-file tests wrote, with configparser."""
import configparser
import os
import sys

out = sys.argv[1]
# --round: the file WxSet wrote after reading from and sending to the printer
# peer (the round on the library's Wine printers).
round_trip = "--round" in sys.argv[2:]
failures = []


def read(name):
    path = os.path.join(out, name)
    if not os.path.exists(path):
        failures.append("%s is missing" % name)
        return None
    parser = configparser.ConfigParser()
    parser.optionxform = str
    parser.read(path)
    return parser


def expect(name, section, values):
    parser = read(name)
    if parser is None:
        return
    if section not in parser:
        failures.append("%s has no [%s]" % (name, section))
        return
    for key, want in values.items():
        got = parser[section].get(key)
        if got != str(want):
            failures.append("%s [%s] %s: %r, expected %r" % (name, section, key, got, str(want)))


def expect_no_section(name, section):
    parser = read(name)
    if parser is not None and section in parser:
        failures.append("%s has [%s] although its save flag was not set" % (name, section))


if round_trip:
    # Sent: the peer's values as read (p 4, d 3, baud 312, bits 0x0d) with the
    # language changed to German.
    expect("e2e_Wxs5130.ini", "Printer Settings", {"PresetTemplate": 4, "Language": 1031, "Lcd": 3})
    expect("e2e_Wxs5130.ini", "Communication Settings",
           {"BaudRate": 31250, "BitLength": 1, "Parity": 2, "BusyControl": 1})
    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)

comm_9600 = {"BaudRate": 9600, "BitLength": 1, "Parity": 2, "BusyControl": 0}
expect("out9600.ini", "Communication Settings", comm_9600)
expect_no_section("out9600.ini", "Printer Settings")
expect("out31250.ini", "Communication Settings", {"BaudRate": 31250, "BitLength": 0, "Parity": 1, "BusyControl": 1})
expect("outprinter.ini", "Printer Settings", {"PresetTemplate": 3, "CutOption": 9, "KeyLock": 0, "Language": 1041,
                                              "Unit": 1, "Lcd": 5, "DefaultCommandMode": 0})
expect_no_section("outprinter.ini", "Communication Settings")
if os.path.exists(os.path.join(out, "outnone.ini")):
    failures.append("outnone.ini was written although no save flag was set")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
