#!/usr/bin/env bash
# tools/install-deps.sh against stub commands: a PATH of nothing but fake dpkg-query,
# id, apt-get and (in some cases) sudo, each writing what it was asked to a log.
# Usage: install_deps_test.sh PATH/TO/install-deps.sh
set -uo pipefail
script=$1
source "$(dirname "$0")/cases.sh"

# $1: the directory; $2: the stub's name; the rest: its body.
stub() {
  local dir=$1 name=$2
  shift 2
  mkdir -p "$dir"
  { echo "#!$BASH"; printf '%s\n' "$@"; } > "$dir/$name"
  chmod +x "$dir/$name"
}

# Installed is every package but those in $STUB_MISSING.
stub "$work/base" dpkg-query \
  'for p in $STUB_MISSING; do [ "$p" = "$3" ] && exit 1; done' \
  'printf "install ok installed"'
stub "$work/base" id 'echo "$STUB_UID"'
stub "$work/base" apt-get 'echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} apt-get $*" >> "$STUB_LOG"' 'exit "${STUB_APT_STATUS:-0}"'
# sudo -n that works without a password, and one that would need one.
stub "$work/sudo-works" sudo '[ "$2" = true ] && exit 0' 'echo "sudo $*" >> "$STUB_LOG"'
stub "$work/sudo-asks" sudo 'echo "sudo: a password is required" >&2' 'exit 1'

# One case: name, missing packages, uid, which sudo ("" for none), apt-get's status,
# the exit status expected, the log expected, standard output expected, and the
# script's arguments (none: every purpose).
check() {
  local name=$1 missing=$2 uid=$3 sudo=$4 apt_status=$5 want_status=$6 want_log=$7 want_out=$8 arguments=${9:-}
  local log="$work/$name.log" path="$work/base"
  [ -n "$sudo" ] && path="$path:$work/sudo-$sudo"
  : > "$log"
  local out status
  out=$(PATH=$path STUB_MISSING=$missing STUB_UID=$uid STUB_LOG=$log STUB_APT_STATUS=$apt_status \
        "$BASH" "$script" $arguments 2> "$work/$name.err")
  status=$?
  local got_log
  got_log=$(cat "$log")
  if [ "$status" != "$want_status" ] || [ "$got_log" != "$want_log" ] || [ "$out" != "$want_out" ]; then
    failed "$name: status $status (want $want_status)"
    echo "  log:    $(printf '%q' "$got_log")"
    echo "  wanted: $(printf '%q' "$want_log")"
    echo "  out:    $(printf '%q' "$out")"
    echo "  wanted: $(printf '%q' "$want_out")"
    echo "  stderr: $(cat "$work/$name.err")"
  else
    passed "$name"
  fi
}

two="python3-dbfread python3-dbf"  # in the order of the script's list
install_line="apt-get install -y -q --no-install-recommends $two"
check nothing_missing "" 1000 "" 0 0 "" ""
check nothing_missing_as_root "" 0 "" 0 0 "" ""
check missing_as_root "$two" 0 "" 0 0 \
  "DEBIAN_FRONTEND=noninteractive apt-get update -q
DEBIAN_FRONTEND=noninteractive $install_line" ""
check missing_through_sudo "$two" 1000 works 0 0 \
  "sudo -n DEBIAN_FRONTEND=noninteractive apt-get update -q
sudo -n DEBIAN_FRONTEND=noninteractive $install_line" ""
check missing_without_sudo "$two" 1000 "" 0 1 "" "$install_line"
check missing_sudo_asks_for_a_password "$two" 1000 asks 0 1 "" "$install_line"
check failed_install_fails "$two" 0 "" 100 100 "DEBIAN_FRONTEND=noninteractive apt-get update -q" ""
# The FUSE test's mount tools are on the list too.
fuse="bindfs fuse3"
check missing_fuse_tools_as_root "$fuse" 0 "" 0 0 \
  "DEBIAN_FRONTEND=noninteractive apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $fuse" ""

# One purpose at a time: running needs the compiler and ncurses, never the test tools.
run_list="cmake
make
g++
libncurses-dev"
check list_run "" 1000 "" 0 0 "" "$run_list" "--list run"
test_list="$run_list
libgtest-dev
libbenchmark-dev
tmux
python3
python3-dbfread
python3-dbf
clang
libclang-rt-14-dev
groff-base
bindfs
fuse3
clang-format
clang-tidy
libreoffice-calc-nogui
libreoffice-base-drivers"
check list_test "" 1000 "" 0 0 "" "$test_list" "--list test"
check list_every_purpose "" 1000 "" 0 0 "" "$test_list" "--list"
check list_both_purposes_once "" 1000 "" 0 0 "" "$test_list" "--list test run test"
check run_leaves_the_test_tools_out "tmux clang libncurses-dev bindfs" 0 "" 0 0 \
  "DEBIAN_FRONTEND=noninteractive apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libncurses-dev" "" run
check run_with_nothing_of_its_own_missing "tmux clang-tidy" 1000 "" 0 0 "" "" run
check test_takes_the_test_tools "tmux g++" 1000 "" 0 1 "" \
  "apt-get install -y -q --no-install-recommends g++ tmux" test
check unknown_purpose "" 0 "" 0 2 "" "" lint
check unknown_option "" 0 "" 0 2 "" "" --all

all_passed
