#!/usr/bin/env bash
# `make install DESTDIR=...` puts the three programs and their manual pages in place,
# under the default prefix and under one given by PREFIX.
# Usage: make_install_test.sh SOURCE_DIR BUILD_DIR (a build tree with the programs built)
set -uo pipefail
source_dir=$1
build_dir=$2
source "$(dirname "$0")/cases.sh"

# $1: the case's name; $2: the prefix the files must land under; the rest: make's arguments.
check() {
  local name=$1 prefix=$2
  shift 2
  local dest="$work/$name"
  # Not a sub-make of whatever runs the tests: its flags and jobserver stay out.
  if ! env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -s -C "$source_dir" install BUILD="$build_dir" \
        DESTDIR="$dest" "$@" > "$work/$name.out" 2>&1; then
    failed "$name: make install failed"
    cat "$work/$name.out"
    return
  fi
  local program missing=""
  for program in dorven d3pack d3init d3report; do
    [ -x "$dest$prefix/bin/$program" ] || missing+=" $prefix/bin/$program"
    cmp -s "$source_dir/man/$program.1" "$dest$prefix/share/man/man1/$program.1" ||
      missing+=" $prefix/share/man/man1/$program.1"
  done
  if [ -z "$missing" ]; then passed "$name"; else failed "$name: missing$missing"; fi
}

check default_prefix /usr/local
check given_prefix /opt/dorven PREFIX=/opt/dorven
all_passed
