# Sourced by the shell tests: makes a fresh work directory the current one, removed at exit,
# and defines fail, which reports and ends the test.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
