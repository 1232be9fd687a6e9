#!/usr/bin/env bash
# `make install DESTDIR=...` puts the three programs, stripped, and their manual pages
# in place, under the default prefix and under one given by PREFIX, and nothing else;
# `make uninstall` with the same DESTDIR and PREFIX takes exactly those files away and
# leaves a file of another program beside them.
# Usage: make_install_test.sh SOURCE_DIR BUILD_DIR (a build tree with the programs built)
set -uo pipefail
source_dir=$1
build_dir=$2
source "$(dirname "$0")/cases.sh"

# make in the source tree; not a sub-make of whatever runs the tests: its flags and
# jobserver stay out.
run_make() { env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -s -C "$source_dir" BUILD="$build_dir" "$@"; }

# Every file and link under $1, relative to it, one a line.
files_under() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

# $1: the case's name; $2: the prefix the files must land under; the rest: make's arguments.
check() {
  local name=$1 prefix=$2
  shift 2
  local dest="$work/$name"
  if ! run_make install DESTDIR="$dest" "$@" > "$work/$name.out" 2>&1; then
    failed "$name: make install failed"
    cat "$work/$name.out"
    return
  fi
  # The four programs and their pages, and whatever else the build tree's list names.
  local program problems="" want=""
  for program in dorven d3pack d3init d3report; do
    want+="bin/$program"$'\n'"share/man/man1/$program.1"$'\n'
  done
  want=$(printf "%s" "$want" | cat - "$build_dir/installed_files.txt" | sed "/^$/d; s|^|${prefix#/}/|" | sort -u)
  local got
  got=$(files_under "$dest")
  [ "$got" = "$want" ] || problems+=" installed [$got], wanted [$want];"
  for program in $(sed -n 's|^bin/||p' "$build_dir/installed_files.txt"); do
    local binary="$dest$prefix/bin/$program"
    [ -x "$binary" ] || problems+=" $prefix/bin/$program not executable;"
    readelf -S "$binary" | grep -q '\.symtab' && problems+=" $prefix/bin/$program not stripped;"
    cmp -s "$source_dir/man/$program.1" "$dest$prefix/share/man/man1/$program.1" ||
      problems+=" $prefix/share/man/man1/$program.1 differs;"
  done

  # Another program's file beside them stays.
  echo other > "$dest$prefix/bin/other-program"
  if ! run_make uninstall DESTDIR="$dest" "$@" > "$work/$name.uninstall" 2>&1; then
    problems+=" make uninstall failed: $(cat "$work/$name.uninstall");"
  fi
  got=$(files_under "$dest")
  [ "$got" = "${prefix#/}/bin/other-program" ] || problems+=" after uninstall: [$got];"
  if [ -z "$problems" ]; then passed "$name"; else failed "$name:$problems"; fi
}

command -v readelf > /dev/null || { failed "readelf (binutils) is needed to see the symbols"; exit 1; }
check default_prefix /usr/local
check given_prefix /opt/dorven PREFIX=/opt/dorven
all_passed
