#!/usr/bin/python3
"""Reads the compound file the summary tests wrote with an independent
reader and checks the stream names and the summary values."""
import sys

import olefile


def main(path):
    ole = olefile.OleFileIO(path)
    names = ["/".join(e) for e in ole.listdir(streams=True, storages=True)]
    assert "\x05SummaryInformation" in names, names
    meta = ole.get_metadata()
    expected = {
        "title": b"Outside check",
        "author": b"Robin Example",
        "last_saved_by": b"Sam",
        "revision_number": b"3",
        "num_pages": 7,
        "creating_application": b"Wexly Label Editor",
    }
    bad = {k: (getattr(meta, k), v) for k, v in expected.items() if getattr(meta, k) != v}
    props = ole.getproperties("\x05SummaryInformation")
    if props.get(1) is None:
        bad["codepage"] = (None, "present")
    if bad:
        print("mismatch:", bad)
        return 1
    print("summary information read back:", {k: getattr(meta, k) for k in expected})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
