#!/usr/bin/env bash
# powerlaw-check as a user runs it: its lines, messages and exit statuses for whole, damaged,
# unknown and unreadable files, several at once and from standard input.
# Usage: check_cli_test.sh LINES POWERLAW_CHECK [EMULATOR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lines=$1 checker=$2
shift 2
. "$here/in_work_dir.sh"
failures=0
fail() { # reports, and goes on to the other checks
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the checker on ARGS with standard input from $stdin (default none); sets status, out
# and err (a Windows program's line ends are CR LF, which are dropped here).
stdin=/dev/null
check() {
  status=0
  "$@" "$checker" "${args[@]}" <"$stdin" >out 2>err || status=$?
  out=$(tr -d '\r' <out) err=$(tr -d '\r' <err)
}
# expect STATUS STDOUT STDERR: the last run's results, exactly.
expect() {
  [ "$status" = "$1" ] || fail "${args[*]}: status $status, expected $1"
  [ "$out" = "$2" ] || fail "${args[*]}: stdout was
$out
expected
$2"
  [ "$err" = "$3" ] || fail "${args[*]}: stderr was
$err
expected
$3"
}
run() { # ARGS... : checks them under the emulator, if any
  args=("${@:2}")
  check "${emulator[@]}"
  expect "$1" "$expected_out" "$expected_err"
}
emulator=("$@")

# The file of seed 26176, as a run at 2026-12-22 12:00:00 UTC writes it, ending then.
python3 "$here/expected_file.py" "$lines" 26176 >r.txt
touch -d '2026-12-22 12:00:00.6 UTC' r.txt
ok_line="r.txt: OK seed 26176, 299992 lines; the run started at 2026-12-22 12:00:00 UTC, or a multiple of 65536 s before; repeat it with: TZ=UTC faketime -f '@2026-12-22 12:00:00 x0' powerlaw"

expected_out=$ok_line expected_err=""
run 0
run 0 r.txt

head -c 1000 r.txt >cut.txt
expected_out="$ok_line
cut.txt: CHANGED seed 26176: ends after line 100 of 299992"
run 1 r.txt cut.txt

: >empty.txt
head -c 65536 /dev/urandom >random.bin
expected_out="cut.txt: CHANGED seed 26176: ends after line 100 of 299992
empty.txt: UNKNOWN: no lines
random.bin: UNKNOWN: not this program's text"
run 2 cut.txt empty.txt random.bin

for i in $(seq 20); do cat r.txt; done >joined.txt
expected_out="joined.txt: CHANGED seed 26176: goes on after line 299992"
run 1 joined.txt

expected_out="/dev/zero: UNKNOWN: not this program's text"
[ -e /dev/zero ] && run 2 /dev/zero

mkdir dir
expected_out="$ok_line"
expected_err="powerlaw-check: cannot read missing.txt: No such file or directory"
run 2 r.txt missing.txt
args=(dir)
check "${emulator[@]}"
[ "$status" = 2 ] && [ -z "$out" ] && [[ $err == "powerlaw-check: cannot read dir: "* ]] ||
  fail "a directory: status $status, stdout '$out', stderr '$err'"

# Standard input has no modification time: the line names the seed and a repeat at the
# latest second with its bits.
stdin=r.txt args=(-)
check "${emulator[@]}"
[ "$status" = 0 ] && [[ $out == "-: OK seed 26176, 299992 lines; repeat it with: TZ=UTC faketime -f '@"*" x0' powerlaw" ]] ||
  fail "standard input: status $status, stdout '$out', stderr '$err'"
stdin=/dev/null

args=(--help)
check "${emulator[@]}"
[ "$status" = 0 ] && [[ $out == "usage: powerlaw-check [FILE...]"* ]] && [ -z "$err" ] ||
  fail "--help: status $status, stdout '$out'"
args=(-x)
check "${emulator[@]}"
[ "$status" = 2 ] && [ -z "$out" ] && [[ $err == "powerlaw-check: unknown option '-x'"$'\n'"usage: "* ]] ||
  fail "-x: status $status, stderr '$err'"
cp r.txt ./-r.txt
args=(-- -r.txt)
check "${emulator[@]}"
[ "$status" = 0 ] && [[ $out == "-r.txt: OK seed 26176, "* ]] || fail "-- -r.txt: status $status, stdout '$out'"

args=(--version)
check "${emulator[@]}"
[ "$status" = 0 ] && [[ $out == "powerlaw-check "[0-9]*.[0-9]*.[0-9]* ]] && [ -z "$err" ] ||
  fail "--version: status $status, stdout '$out'"

# Names that hold a line break, a terminal's escape sequence or a quote: each file is still
# one line, in bash's $'...' quoting, which names the same file when pasted back. Windows
# allows no control characters in a file name, so there only the quote is tried.
awkward=($'r.txt: OK seed 1, 1 lines\nforged.txt' $'\e[2Jclear.txt')
case "${emulator[*]}" in *wine*) awkward=() ;; esac
for name in "${awkward[@]}"; do cp r.txt "$name"; done
cp cut.txt "it's.txt"
args=("${awkward[@]}" "it's.txt")
check "${emulator[@]}"
[ "$status" = 1 ] && [ "$(wc -l <out)" = "${#args[@]}" ] || fail "awkward names: status $status, stdout '$out'"
i=0
while IFS= read -r line; do
  eval "name=${line%: [OCU][KHN]*}" # the name as printed, read back as bash reads it
  [ "$name" = "${args[$i]}" ] || fail "line $((i + 1)) does not name '${args[$i]}': $line"
  i=$((i + 1))
done <<<"$out"

# Output that is lost is an error, whatever the verdicts.
if [ -e /dev/full ]; then
  for a in r.txt --help --version; do
    status=0
    "${emulator[@]}" "$checker" "$a" >/dev/full 2>err || status=$?
    # The reason is the system's: ENOSPC on Linux, and what wine makes of it.
    [ "$status" = 2 ] && grep -q "^powerlaw-check: write error: " err ||
      fail "$a >/dev/full: status $status, stderr '$(cat err)'"
  done
fi
status=0
"${emulator[@]}" "$checker" r.txt >&- 2>err || status=$?
[ "$status" = 2 ] && grep -q "^powerlaw-check: write error: " err || fail "closed stdout: status $status, stderr '$(cat err)'"

[ "$failures" = 0 ] || exit 1
echo "powerlaw-check: all checks passed"
