#!/usr/bin/python3
"""Dumps a call table and its memos as python3-dbfread reads them.

Usage: dbfread_dump.py TABLE.DBF

One line per header item, field and record value, in the form interop_test.cc
builds from the engine: values as their code-page-437 bytes, printable ASCII
as is, a backslash doubled, every other byte as \\xHH. Live records are listed
first, then the records marked deleted, each numbered from 1 in file order.
Exits 3 when dbfread is missing, so the test can say so.
"""
import sys

sys.dont_write_bytecode = True  # nothing cached beside the sources
from peer_lines import escape, import_peer, run  # noqa: E402  (beside this script)

dbfread = import_peer("dbfread")


def as_bytes(value):
    """A parsed value back to the bytes it stands for: logical T/F/blank, text in cp437."""
    if value is None:
        return b""
    if value is True:
        return b"T"
    if value is False:
        return b"F"
    return value.encode("cp437")


def main(path):
    # Without an encoding dbfread picks one from the language-driver byte.
    print("encoding", dbfread.DBF(path, load=False).encoding)

    table = dbfread.DBF(path, encoding="cp437", char_decode_errors="strict",
                        ignore_missing_memofile=False, load=True)
    header = table.header
    print("header version %d year %d month %d day %d records %d header_length %d "
          "record_length %d language_driver %d" % (
              header.dbversion, header.year, header.month, header.day, header.numrecords,
              header.headerlen, header.recordlen, header.language_driver))
    for field in table.fields:
        print("field %s %s %d %d" % (field.name, field.type, field.length, field.decimal_count))
    for kind, records in (("live", table.records), ("deleted", table.deleted)):
        for number, record in enumerate(records, 1):
            for name, value in record.items():
                print("%s %d %s %s" % (kind, number, name, escape(as_bytes(value))))


if __name__ == "__main__":
    run(main, __doc__)
