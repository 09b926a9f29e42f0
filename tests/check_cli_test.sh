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
ok_line="r.txt: OK seed 26176, 299992 lines; the run started at 2026-12-22 12:00:00 UTC, or a multiple of 65536 s before; repeat it with: powerlaw-check --print 26176 > r.txt"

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

# Standard input has no modification time: the line names the seed and how to repeat it.
stdin=r.txt expected_out="-: OK seed 26176, 299992 lines; repeat it with: powerlaw-check --print 26176 > r.txt"
expected_err=""
run 0 -
stdin=/dev/null

# The repeat, run as printed, makes the file again.
mkdir again
(cd again && eval "${emulator[*]@Q} ${checker@Q} --print 26176 > r.txt") || fail "the repeat failed"
cmp -s again/r.txt r.txt || fail "the printed repeat did not make the file again"

args=(--help)
check "${emulator[@]}"
[ "$status" = 0 ] && [[ $out == "usage: powerlaw-check [FILE...]"* ]] && [ -z "$err" ] ||
  fail "--help: status $status, stdout '$out'"
hint="Try 'powerlaw-check --help' for more information."
expected_out="" expected_err="powerlaw-check: unknown option '-x'
$hint"
run 2 -x r.txt

# --print SEED: the file of that seed, byte for byte as the reference makes it, on standard
# output in binary mode (no CR CR LF on Windows).
for seed in 0 1 12345 65535; do
  python3 "$here/expected_file.py" "$lines" "$seed" >expected.txt
  for form in "--print $seed" "--print=$seed"; do
    status=0
    # shellcheck disable=SC2086 # the form is two words or one, on purpose
    "${emulator[@]}" "$checker" $form >printed.txt 2>err || status=$?
    [ "$status" = 0 ] && [ ! -s err ] && cmp -s printed.txt expected.txt ||
      fail "$form: status $status, stderr '$(cat err)', $(stat -c %s printed.txt) bytes"
  done
done
# Refusals: status 2, nothing on standard output, the seed quoted as names are.
expected_out=""
while IFS='|' read -r shown args; do
  eval "set -- $args"
  expected_err="powerlaw-check: invalid seed $shown (0 to 65535)
$hint"
  run 2 "$@"
done <<'CASES'
''|--print
''|--print ''
''|--print=
'x'|--print x
'65536'|--print 65536
'12a'|--print 12a
'-1'|--print -1
'+1'|--print +1
' 7'|--print ' 7'
'99999999999999999999999'|--print 99999999999999999999999
'1 2'|--print '1 2'
$'1\n2'|--print $'1\n2'
CASES
expected_err="powerlaw-check: unexpected argument 'r.txt' after the seed
$hint"
run 2 --print 1 r.txt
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
  for a in r.txt --help --version "--print 1"; do
    status=0
    # shellcheck disable=SC2086 # "--print 1" is two words
    "${emulator[@]}" "$checker" $a >/dev/full 2>err || status=$?
    # The reason is the system's: ENOSPC on Linux, and what wine makes of it.
    [ "$status" = 2 ] && grep -q "^powerlaw-check: write error: " err ||
      fail "$a >/dev/full: status $status, stderr '$(cat err)'"
  done
fi
status=0
"${emulator[@]}" "$checker" r.txt >&- 2>err || status=$?
[ "$status" = 2 ] && grep -q "^powerlaw-check: write error: " err || fail "closed stdout: status $status, stderr '$(cat err)'"
# A reader that goes away early: the write that fails is reported, not a silent end.
status=0
{ "${emulator[@]}" "$checker" --print 1 2>err || echo $? >status; } | head -c 10 >/dev/null
status=$(cat status 2>/dev/null || echo 0)
[ "$status" = 2 ] && grep -q "^powerlaw-check: write error: " err || fail "closed pipe: status $status, stderr '$(cat err)'"

[ "$failures" = 0 ] || exit 1
echo "powerlaw-check: all checks passed"
