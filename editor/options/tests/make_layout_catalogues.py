#!/usr/bin/python3
"""Writes the layout-style catalogues of the installer's tests with Python's
own INI writer (keys keep their case)."""
import configparser
import os
import sys


def write(path, sections):
    config = configparser.ConfigParser()
    config.optionxform = str
    for name, values in sections.items():
        config[name] = values
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        config.write(f)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "source.ini"), {
        "LayoutStyle": {"Date": "20260101"},
        "Label": {"Style1": "Address (new).lbl", "Style2": "Name.lbl"},
        "Stamp": {"Style1": "Round.lbl"},
        "Roll": {},
        "Paper": {"Style1": "Sheet.lbl"},
    })
    write(os.path.join(folder, "user_old.ini"), {
        "LayoutStyle": {"Date": "20250101"},
        "Label": {"Style1": "Address.lbl", "Style2": "Name.lbl"},
        "Stamp": {"Style1": "Gone.lbl"},
    })
    write(os.path.join(folder, "user_same.ini"), {"LayoutStyle": {"Date": "20260101"}})
    write(os.path.join(folder, "user_nodate.ini"), {"LayoutStyle": {"Version": "2"}})


if __name__ == "__main__":
    main(sys.argv[1])
