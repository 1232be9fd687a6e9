#!/usr/bin/env bash
# Every manual page formats without a warning: through `man -l` where man is
# installed, else through groff. Exit 77 (skipped) when neither is.
# Usage: man_pages_test.sh MAN_DIR
set -uo pipefail
man_dir=$1
export LC_ALL=C.UTF-8 MANWIDTH=80

if command -v man >/dev/null 2>&1; then
  format() { man --warnings -l "$1"; }
elif command -v groff >/dev/null 2>&1; then
  format() { groff -man -Tutf8 -ww "$1"; }
else
  echo "skipped: neither man nor groff is installed (tools/install-deps.sh installs groff-base)"
  exit 77
fi

source "$(dirname "$0")/cases.sh"
for page in dorven d3pack d3init d3report; do
  file="$man_dir/$page.1"
  warnings=$(format "$file" 2>&1 > /dev/null)
  status=$?
  if [ ! -f "$file" ] || [ "$status" != 0 ] || [ -n "$warnings" ]; then
    failed "$page.1 (status $status): $warnings"
  else
    passed "$page.1"
  fi
done
all_passed
