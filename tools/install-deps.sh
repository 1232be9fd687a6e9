#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only those missing:
# as root directly, otherwise through `sudo -n` when that works without a password.
# When neither can, prints the one apt-get line that would and exits 1.
# `make test`, `make run` and CI (.ci/run) run it first.
set -euo pipefail

packages=(cmake make g++ libgtest-dev libbenchmark-dev libncurses-dev tmux
          python3 python3-dbfread python3-dbf clang libclang-rt-14-dev groff-base
          bindfs fuse3 clang-format clang-tidy)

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
