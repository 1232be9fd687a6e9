"""Reads d3report's CSV of every call back with Python's csv module and compares it,
call by call, field by field and memo by memo, with the table as dbfread reads it.

usage: report_csv_check.py CSV_FILE D3.DBF
Prints "same: N calls, M memos" and exits 0, or prints each difference and exits 1.
"""
import csv
import sys

from dbfread import DBF

LABELS = [("Caller", "CALLER"), ("Company", "COMPANY"), ("By", "ORIGIN"), ("Address", "ADDRESS"),
          ("City", "CITY"), ("State", "STATE"), ("Country", "COUNTRY"), ("Zip", "ZIP"),
          ("Phone/Fax", "PHONE"), ("Serial No", "SERIALNO"), ("Equipment", "HARDWARE"),
          ("Software", "SOFTWARE"), ("Problem", "PROBLEM")]
HEADER = [label for label, _ in LABELS] + ["Ok?", "Start", "Stop", "ET", "Memo"]


def iso(date, time):
    """mm/dd/yy and hh:mm as yyyy-mm-ddThh:mm; two-digit years below 80 are 20yy."""
    try:
        month, day, yy = (int(part) for part in date.split("/"))
        hours, minutes = (int(part) for part in time.split(":"))
    except ValueError:
        return ""
    year = 2000 + yy if yy < 80 else 1900 + yy
    return "%04d-%02d-%02dT%02d:%02d" % (year, month, day, hours, minutes)


def minutes(elapsed):
    try:
        hours, mins = (int(part) for part in elapsed.split(":"))
    except ValueError:
        return ""
    return str(hours * 60 + mins)


def expected_row(call):
    row = [call[field] or "" for _, field in LABELS]
    row.append("YES" if call["CLOSED"] is True else "NO")
    row.append(iso(call["STARTDATE"], call["STARTTIME"]))
    row.append(iso(call["STOPDATE"], call["STOPTIME"]))
    row.append(minutes(call["ELAPSETIME"]))
    memo = call["MEMOFLD"] or ""
    row.append(memo.replace("\r\n", "\n").replace("\r", "\n"))
    return row


def main():
    with open(sys.argv[1], encoding="utf-8", newline="") as csv_file:
        rows = list(csv.reader(csv_file, strict=True))
    calls = list(DBF(sys.argv[2], encoding="cp437", char_decode_errors="strict"))
    problems = []
    if rows[0] != HEADER:
        problems.append("header %r" % rows[0])
    if len(rows) - 1 != len(calls):
        problems.append("%d rows for %d calls" % (len(rows) - 1, len(calls)))
    for number, (row, call) in enumerate(zip(rows[1:], calls), start=1):
        expected = expected_row(call)
        for column, (got, want) in enumerate(zip(row, expected)):
            if got != want:
                at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
                problems.append("call %d, %s: from character %d (of %d) %r, dbfread %r" % (
                    number, HEADER[column], at, len(want), got[at:at + 60], want[at:at + 60]))
        if len(row) != len(expected):
            problems.append("call %d: %d fields" % (number, len(row)))
    for problem in problems[:20]:
        print(problem)
    if problems:
        return 1
    print("same: %d calls, %d memos" % (len(calls), sum(1 for call in calls if call["MEMOFLD"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
