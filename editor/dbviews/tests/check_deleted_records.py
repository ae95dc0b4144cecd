"""Reads the database file that the views' record tests left after deleting
two whole rows, with Python's own sqlite3, and checks the records that stay.

    check_deleted_records.py <folder of the test programs>
"""
import os
import sqlite3
import sys


def main():
    path = os.path.join(sys.argv[1], "dbpane", "paste.mdb")
    con = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    names = [row[0] for row in con.execute("SELECT Name FROM People ORDER BY rowid")]
    con.close()
    expected = ["a1", "a3", 'q"x']
    if names != expected:
        print("records left: %r, expected %r" % (names, expected))
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
