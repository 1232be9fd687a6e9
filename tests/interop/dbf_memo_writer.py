#!/usr/bin/python3
"""Gives records of a call table new memos through python3-dbf, as another dBase tool
stores them (appended to the memo file, ended by two bytes 26).

Usage: dbf_memo_writer.py TABLE.DBF RECORD=TEXTFILE...

RECORD is a record number from 1; TEXTFILE holds the memo's bytes (code page 437).
Exits 3 when dbf is missing, 2 for a bad command line.
"""
import sys

sys.dont_write_bytecode = True  # nothing cached beside the sources
from peer_lines import import_peer  # noqa: E402  (beside this script)

dbf = import_peer("dbf")


def main(path, assignments):
    table = dbf.Table(path, codepage="cp437")
    table.open(dbf.READ_WRITE)
    for assignment in assignments:
        number, text_file = assignment.split("=", 1)
        with open(text_file, "rb") as text:
            memo = text.read().decode("cp437")
        dbf.write(table[int(number) - 1], memofld=memo)
    table.close()


if __name__ == "__main__":
    if len(sys.argv) < 3 or any("=" not in a for a in sys.argv[2:]):
        sys.stderr.write(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2:])
