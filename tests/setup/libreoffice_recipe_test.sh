#!/usr/bin/env bash
# The README's LibreOffice recipe as a new user runs it: the memo file linked as
# D3.dbt, the table converted headless with the code page filter, and the CSV it
# writes compared with dbfread's reading of the same files, field by field and memo
# by memo. A link with the other spelling, d3.dbt, leaves every memo empty, as the
# README warns.
# Usage: libreoffice_recipe_test.sh BUILD_DIR
set -uo pipefail
build_dir=$1
source "$(dirname "$0")/cases.sh"
command -v soffice > /dev/null || { failed "soffice is needed (tools/install-deps.sh test installs it)"; exit 1; }

# Converts D3.DBF in $1 as the README says; its own profile, so runs never share one.
convert() {
  (cd "$1" && soffice -env:UserInstallation="file://$work/profile-$2" --headless \
    --infilter="dBase:IBMPC_437" --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' D3.DBF) \
    > "$work/$2.log" 2>&1
}

# Compares $1/D3.csv with dbfread; prints the live calls and the memos it read.
compare() {
  /usr/bin/python3 - "$1" << 'PY'
import csv, sys
from dbfread import DBF
directory = sys.argv[1]
with open(f"{directory}/D3.csv", encoding="utf-8", newline="") as f:
    rows = list(csv.reader(f))
names = [heading.split(",")[0] for heading in rows[0]]
calls = list(DBF(f"{directory}/D3.DBF", encoding="cp437"))
if len(rows) - 1 != len(calls):
    sys.exit(f"{len(rows) - 1} rows, {len(calls)} calls")
memos = 0
for number, (call, row) in enumerate(zip(calls, rows[1:]), 1):
    for name, shown in zip(names, row):
        stored = call[name]
        stored = str(stored).upper() if isinstance(stored, bool) else (stored or "")
        if name == "MEMOFLD" and shown:
            memos += 1
        if stored.replace("\r\n", "\n").rstrip() != shown.replace("\r\n", "\n").rstrip():
            print(f"call {number} {name}: {stored[:40]!r} read as {shown[:40]!r}")
            sys.exit(1)
print(len(calls), memos)
PY
}

"$build_dir/d3init" --calls 50 "$work/calls" > /dev/null || { failed "d3init"; exit 1; }
stored_memos=$(/usr/bin/python3 -c "
from dbfread import DBF
print(sum(1 for call in DBF('$work/calls/D3.DBF', encoding='cp437') if call['MEMOFLD']))")

cp -r "$work/calls" "$work/linked"
ln -s D3.DBT "$work/linked/D3.dbt"
if ! convert "$work/linked" linked; then
  failed "convert: $(cat "$work/linked.log")"
elif result=$(compare "$work/linked") && [ "$result" = "50 $stored_memos" ]; then
  passed "D3.dbt link: 50 rows and the $stored_memos memos read as stored"
else
  failed "D3.dbt link: $result (want 50 rows, $stored_memos memos)"
fi

cp -r "$work/calls" "$work/lower"
ln -s D3.DBT "$work/lower/d3.dbt"
if ! convert "$work/lower" lower; then
  failed "convert: $(cat "$work/lower.log")"
elif [ "$(/usr/bin/python3 -c "
import csv
rows = list(csv.reader(open('$work/lower/D3.csv', encoding='utf-8', newline='')))
print(len(rows) - 1, sum(1 for row in rows[1:] if row[-1]))")" = "50 0" ]; then
  passed "d3.dbt link: the rows, every memo empty"
else
  failed "d3.dbt link: memos were read after all; the README's warning is out of date"
fi
all_passed
