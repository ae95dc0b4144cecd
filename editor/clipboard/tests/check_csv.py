#!/usr/bin/python3
"""Comma-separated files shared with the CSV tests, made and read by
python's own csv module: "write DIR" writes the input the tests read,
"read DIR" reads back the file the tests saved."""
import csv
import os
import sys

ROWS = [
    ["plain", "with,comma", 'with "quotes"'],
    ["", "trailing space ", "123"],
    ["x", "", '""'],
]


def main(mode, folder):
    if mode == "write":
        with open(os.path.join(folder, "csv_python_in.csv"), "w", newline="") as f:
            csv.writer(f).writerows(ROWS)
        return 0
    with open(os.path.join(folder, "csv_save_check.csv"), newline="") as f:
        rows = list(csv.reader(f))
    expected = [list(r) for r in ROWS]
    expected[2][1] = "two\r\nlines"
    if rows != expected:
        print("read back:", rows, "expected:", expected)
        return 1
    print("saved table read back:", rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
