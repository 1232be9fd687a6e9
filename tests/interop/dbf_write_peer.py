#!/usr/bin/python3
"""Writes a dBase III table with memos through python3-dbf, for the engine to read.

Usage: dbf_write_peer.py TABLE.DBF

Makes TABLE.DBF and its memo file (the same name ending in .DBT) with the fields
NAME C(24) and NOTE M, code page 437, and prints what it wrote, one line per
value in the form interop_test.cc builds from the engine (see dbfread_dump.py):
"record N deleted 0|1", "record N NAME text" and "record N NOTE text". Exits 3 when dbf is missing.
"""
import sys

sys.dont_write_bytecode = True  # nothing cached beside the sources
from peer_lines import escape, import_peer, run  # noqa: E402  (beside this script)

dbf = import_peer("dbf")


def lines(count, width):
    """`count` numbered lines of about `width` characters, each ending CR LF."""
    return "".join(("Line %03d " % n + "note text " * width)[:width] + "\r\n" for n in range(count))


ROWS = [
    ("Ren\u00e9 Dubois", ""),
    ("Mary Smith", "Called back, fixed."),
    ("J\u00fcrgen M\u00fcller", "First line\r\nSecond line\r\nThird line\r\n"),
    ("Peter Parker", lines(10, 58)),                  # 600 bytes over two blocks
    ("Gloria Pe\u00f1a", "x" * 510),                  # with dbf's two end bytes: one block exactly
    ("Wayne Cook", "y" * 511),                        # one byte over a block
    ("Linda Evans", lines(25, 58)),                   # 1500 bytes
    ("Caf\u00e9 Owner", "Caf\u00e9 cr\u00e8me, na\u00efve r\u00e9sum\u00e9\r\n" + lines(60, 62)),  # ~3900 bytes
    ("Back \\ Slash", "tab\tand backslash \\ inside\r\n"),
]

DELETED = 6  # this record is marked deleted


def main(path):
    table = dbf.Table(path, "NAME C(24); NOTE M", dbf_type="db3", codepage="cp437")
    table.open(dbf.READ_WRITE)
    for name, note in ROWS:
        table.append((name, note))
    dbf.delete(table[DELETED - 1])
    table.close()
    print("records %d" % len(ROWS))
    for number, (name, note) in enumerate(ROWS, 1):
        print("record %d deleted %d" % (number, 1 if number == DELETED else 0))
        print("record %d NAME %s" % (number, escape(name.encode("cp437"))))
        print("record %d NOTE %s" % (number, escape(note.encode("cp437"))))


if __name__ == "__main__":
    run(main, __doc__)
