#!/usr/bin/python3
"""Reads the library index the editor's contents link made (written by the
model tests' ContentsLibrary.FirstRegistrationMakesTheIndex) with Python's
own SQLite reader and imaging library: the four tables, the column order,
the keys, the one row and its 96 x 96 thumbnail of a 200 x 100 picture
(red left half, blue right half) drawn 96 x 48 at y 24 on white."""
import io
import sqlite3
import sys

from PIL import Image

CONTENTS = ["FOLDERID", "FILEPATH", "VFILENAME", "TITLE", "URL", "KEYWORD", "TIME", "PRINTED",
            "RESERVED", "BITMAP", "THUMBNAILTIME", "TRANSATR", "FILEDATA", "INDEX"]
FOLDERS = ["LOCATION", "FOLDERATR", "PRTID", "FOLDERID", "INDEX"]


def main(folder):
    db = sqlite3.connect("file:%s/library.idx?mode=ro" % folder, uri=True)
    label_path = open(folder + "/label_path.txt", encoding="cp1252").read().strip()
    tables = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}
    wanted = {"ContentsLibrary": CONTENTS, "ContentsTransfer": CONTENTS,
              "FolderLibrary": FOLDERS, "FolderTransfer": FOLDERS}
    for name, columns in wanted.items():
        assert name in tables, (name, tables)
        info = db.execute('PRAGMA table_info("%s")' % name).fetchall()
        assert [c[1] for c in info] == columns, (name, [c[1] for c in info])
        keys = sorted((c[5], c[1]) for c in info if c[5])
        expected = [(1, "FOLDERID"), (2, "VFILENAME")] if columns is CONTENTS else [(1, "FOLDERID")]
        assert keys == expected, (name, keys)
        # Every column but PRINTED may be empty (the key columns never).
        for c in info:
            if c[1] == "PRINTED" or c[5]:
                assert c[3] == 1 or c[5], (name, c)
            elif c[1] != "INDEX":
                assert c[3] == 0, (name, c)
        # INDEX is unique.
        unique = []
        for idx in db.execute('PRAGMA index_list("%s")' % name):
            if idx[2]:
                unique.append([r[2] for r in db.execute('PRAGMA index_info("%s")' % idx[1])])
        assert ["INDEX"] in unique, (name, unique)
    rows = db.execute('SELECT * FROM ContentsLibrary ORDER BY "INDEX"').fetchall()
    assert len(rows) == 1, rows
    row = rows[0]
    assert row[0] == 1 and row[1] == label_path and row[2] == "Label", row[:3]
    assert row[3] in (None, "") and row[4] in (None, "") and row[5] in (None, ""), row[3:6]
    assert row[6] is not None and row[10] == row[6], (row[6], row[10])
    assert not row[7], row[7]
    picture = Image.open(io.BytesIO(row[9]))
    assert picture.format == "BMP" and picture.size == (96, 96), (picture.format, picture.size)
    picture = picture.convert("RGB")
    white = (255, 255, 255)
    for (x, y), colour in {(10, 23): white, (10, 24): (255, 0, 0), (47, 71): (255, 0, 0),
                           (48, 24): (0, 0, 255), (95, 71): (0, 0, 255), (90, 72): white,
                           (0, 0): white, (95, 95): white}.items():
        assert picture.getpixel((x, y)) == colour, ((x, y), picture.getpixel((x, y)), colour)
    for name in ("ContentsTransfer", "FolderLibrary", "FolderTransfer"):
        assert db.execute('SELECT COUNT(*) FROM "%s"' % name).fetchone()[0] == 0, name
    print("library index: 4 tables, keys and the row with its thumbnail read back")


if __name__ == "__main__":
    main(sys.argv[1])
