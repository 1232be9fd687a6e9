#!/usr/bin/env bash
# The command lines of the programs, each run as a process without a terminal, in a
# directory of four calls (one marked deleted) made by d3init: the exit status, and
# standard output and standard error matched against patterns (`.` spans lines).
# Usage: command_lines_test.sh BUILD_DIR VERSION
set -uo pipefail
build_dir=$1
version=$2
source "$(dirname "$0")/cases.sh"
export dorven="$build_dir/dorven" d3pack="$build_dir/d3pack" d3init="$build_dir/d3init" d3report="$build_dir/d3report"

# One case: its name, the exit status, the patterns of standard output and standard
# error, and the command (run by bash in the case's directory, input from /dev/null).
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4 command=$5
  local dir="$work/$name"
  mkdir -p "$dir"
  "$d3init" --calls 4 --deleted 25 "$dir" > /dev/null || { failed "$name: d3init"; return; }
  (cd "$dir" && unset NETDRIVE && eval "$command" < /dev/null > "$work/$name.out" 2> "$work/$name.err")
  local status=$? out err
  out=$(< "$work/$name.out")
  err=$(< "$work/$name.err")
  if [ "$status" != "$want_status" ] || ! [[ $out =~ $want_out ]] || ! [[ $err =~ $want_err ]]; then
    failed "$name: status $status (want $want_status)"
    echo "  out: $(printf '%q' "$out")  (want /$want_out/)"
    echo "  err: $(printf '%q' "$err")  (want /$want_err/)"
  else
    passed "$name"
  fi
}

# --help ends naming the manual page; --version is one scheme for all, and the
# manual pages carry it in their title line.
man_dir=$(cd "$(dirname "$0")/../../man" && pwd)
for program in dorven d3pack d3init d3report; do
  check "${program}_manual_page_version" 0 '^$' '^$' \
    "grep -q '^\\.TH .* \"Dorven call log $version\" ' '$man_dir/$program.1'"
  check "${program}_help" 0 "^usage: $program .*"$'\n'"The manual page: man $program\$" '^$' "\"\$$program\" --help"
  check "${program}_short_help" 0 "^usage: $program .*man $program\$" '^$' "\"\$$program\" -h"
  check "${program}_version" 0 "^$program \\(Dorven call log\\) ${version//./\\.}\$" '^$' "\"\$$program\" --version"
done

# dorven refuses what is no option of its table, with the usage, before anything else.
refused() { echo "^dorven: $1"$'\n'"usage: dorven .*man dorven\$"; }
check dorven_unknown_slash_option 2 '^$' "$(refused 'unknown option /X')" '"$dorven" /X'
check dorven_mixed_letters 2 '^$' "$(refused 'unknown option /Nt')" '"$dorven" /Nt'
check dorven_unknown_dash_option 2 '^$' "$(refused 'unknown option -x')" '"$dorven" -x'
check dorven_stray_argument 2 '^$' "$(refused 'unexpected argument somedir')" '"$dorven" somedir'
check dorven_option_and_stray_argument 2 '^$' "$(refused 'unexpected argument somedir')" '"$dorven" /N somedir'
check dorven_second_option 2 '^$' "$(refused 'unexpected argument /T')" '"$dorven" /N /T'
# Every option of the table goes on to the terminal, which is not there: no title on
# the redirected output.
for option in "" /N /n /P /p /T /t /NP /np /NT /nt /PT /pt /NPT /npt; do
  check "dorven_option_${option#/}" 1 '^$' '^dorven: standard input and output must be a terminal$' \
    "\"\$dorven\" $option"
done

# d3pack without a terminal: the summary on success, nothing with --quiet; a failure
# on standard error only.
summary='^d3pack: 3 calls kept, 1 removed; D3\.DBT [0-9]+ -> [0-9]+ bytes$'
check d3pack_summary 0 "$summary" '^$' '"$d3pack"'
check d3pack_quiet 0 '^$' '^$' '"$d3pack" --quiet'
check d3pack_short_quiet 0 '^$' '^$' '"$d3pack" -q'
check d3pack_failure 1 '^$' '^d3pack: D3\.DBT: No such file or directory$' 'rm D3.DBT; "$d3pack"'
check d3pack_quiet_failure 1 '^$' '^d3pack: D3\.DBT: No such file or directory$' 'rm D3.DBT; "$d3pack" --quiet'
check d3pack_summary_unwritten 1 '^$' '^d3pack: standard output: the summary could not be written$' \
  '"$d3pack" > /dev/full'
check d3pack_bad_argument 2 '^$' '^d3pack: unexpected argument calls'$'\n''usage: d3pack ' '"$d3pack" --quiet calls'
# d3init's version answers before anything is made.
check d3init_version_first 0 "^d3init \\(Dorven call log\\)" '^$' 'rm D3.*; "$d3init" --version && ! ls D3.* 2> /dev/null'
all_passed
