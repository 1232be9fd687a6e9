#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, only those missing: as root directly,
# otherwise through `sudo -n` when that works without a password. When neither can,
# prints the one apt-get line that would and exits 1.
#
#   tools/install-deps.sh [--list] [run | test]...
#
# run: building and running the programs (`make run`, `make install`); test: besides,
# the tests, the checks, the benchmarks and the fuzzers (`make test`, lint, bench,
# fuzz, test-sanitize). No purpose: both, as CI (.ci/run) asks. --list prints the
# packages of the purposes, one a line, and installs nothing.
set -euo pipefail

run_packages=(cmake make g++ libncurses-dev)
test_packages=(libgtest-dev libbenchmark-dev tmux python3 python3-dbfread python3-dbf clang libclang-rt-14-dev
               groff-base bindfs fuse3 clang-format clang-tidy libreoffice-calc-nogui libreoffice-base-drivers)

usage() {
  echo "usage: install-deps.sh [--list] [run | test]..." >&2
  exit 2
}

list=false
purposes=()
for argument in "$@"; do
  case $argument in
    --list) list=true ;;
    run | test) purposes+=("$argument") ;;
    *) echo "install-deps: unknown purpose or option: $argument" >&2; usage ;;
  esac
done
[ ${#purposes[@]} -gt 0 ] || purposes=(run test)

# The tests build the programs first: their packages come with the run ones.
packages=("${run_packages[@]}")
for purpose in "${purposes[@]}"; do
  [ "$purpose" = test ] && packages+=("${test_packages[@]}")
done
# Each package once, in the order of the lists.
declare -A seen=()
unique=()
for package in "${packages[@]}"; do
  [ -n "${seen[$package]:-}" ] && continue
  seen[$package]=1
  unique+=("$package")
done
packages=("${unique[@]}")

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: no dpkg-query, so no Debian packages to check; the build needs: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == *"install ok installed"* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  as_root() { "$@"; }
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root() { sudo -n DEBIAN_FRONTEND=noninteractive "$@"; }
else
  echo "install-deps: missing Debian packages; as root, run:" >&2
  echo "${install[*]}"
  exit 1
fi

echo "install-deps: installing ${missing[*]}" >&2
as_root apt-get update -q
as_root "${install[@]}"
