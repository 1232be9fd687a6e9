# What the set-up tests share (sourced): a scratch directory removed at the end, and
# the report of each case with the count of those that failed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

passed() { echo "ok   $1"; }
failed() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
all_passed() { [ "$failures" = 0 ]; }
