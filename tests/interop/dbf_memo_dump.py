#!/usr/bin/python3
"""Prints the memos of a call table as python3-dbf reads them: as dBase III does, up
to two bytes 26.

Usage: dbf_memo_dump.py TABLE.DBF

One line per record, numbered from 1 in file order:
"record N deleted 0|1 MEMOFLD length text", the length in bytes and the text in the
line form of peer_lines.escape. Exits 3 when dbf is missing.
"""
import sys

sys.dont_write_bytecode = True  # nothing cached beside the sources
from peer_lines import escape, import_peer, run  # noqa: E402  (beside this script)

dbf = import_peer("dbf")


def main(path):
    table = dbf.Table(path, codepage="cp437")
    table.open(dbf.READ_ONLY)
    for number, record in enumerate(table, 1):
        memo = record.memofld.encode("cp437")
        print("record %d deleted %d MEMOFLD %d %s" % (
            number, 1 if dbf.is_deleted(record) else 0, len(memo), escape(memo)))
    table.close()


if __name__ == "__main__":
    run(main, __doc__)
