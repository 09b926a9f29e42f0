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
windows=false
case "${emulator[*]}" in *wine*) windows=true ;; esac
# The command the OK verdict gives to make the file again: Windows PowerShell's > would write
# it as UTF-16, so on Windows the program writes it itself.
repeat="powerlaw-check --print 26176 > r.txt"
$windows && repeat="powerlaw-check --print 26176 --output r.txt"

# The file of seed 26176, as a run at 2026-12-22 12:00:00 UTC writes it, ending then.
python3 "$here/expected_file.py" "$lines" 26176 >r.txt
touch -d '2026-12-22 12:00:00.6 UTC' r.txt
ok_line="r.txt: OK seed 26176, 299992 lines; the run started at 2026-12-22 12:00:00 UTC, or a multiple of 65536 s before; repeat it with: $repeat"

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
stdin=r.txt expected_out="-: OK seed 26176, 299992 lines; repeat it with: $repeat"
expected_err=""
run 0 -
stdin=/dev/null

# The repeat, run as printed, makes the file again.
mkdir again
(cd again && eval "${emulator[*]@Q} ${checker@Q} ${repeat#powerlaw-check }") || fail "the repeat failed"
cmp -s again/r.txt r.txt || fail "the printed repeat did not make the file again"

# --help, and on Windows /? as its programs are asked for help, point to the manual: the page
# on POSIX, the text beside the program on Windows. Elsewhere /? is a file's name.
manual='powerlaw-check(1)'
$windows && manual=powerlaw-check.txt
help_args=(--help -h)
$windows && help_args+=(/?)
for a in "${help_args[@]}"; do
  args=("$a")
  check "${emulator[@]}"
  [ "$status" = 0 ] && [[ $out == "usage: powerlaw-check [FILE...]"*"See $manual."* ]] &&
    [ -z "$err" ] || fail "$a: status $status, stdout '$out'"
done
if ! $windows; then
  expected_out="" expected_err="powerlaw-check: cannot read /?: No such file or directory"
  run 2 /?
fi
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

# The run's values as other tools write them, each form made from r.txt by that tool's own rule
# (make_forms.py): named CHANGED with the form, never OK; and with line 1000's value made to
# differ, that line too. A whole run's file in exponent form or quoted, longer in bytes than a
# run can write, is judged whole: the read is counted in lines.
# FORM|THE FILE'S LINE 1000|FORM'S CLAUSES
forms_out="" changed_out=""
forms=()
run_1000=$(sed -n 1000p r.txt | tr -d '\r')
while IFS='|' read -r form line clauses; do
  python3 "$here/make_forms.py" "$form" <r.txt >"$form.txt"
  python3 "$here/make_forms.py" "$form" 1000 <r.txt >"$form-1000.txt"
  shown=$(python3 "$here/make_forms.py" "$form" --show 1000 <r.txt | sed 's/["\\]/\\&/g')
  whose=""
  [ "$line" = 1000 ] || whose=" (the run's line 1000)"
  forms+=("$form")
  forms_out+="$form.txt: CHANGED seed 26176: $clauses"$'\n'
  changed_out+="$form-1000.txt: CHANGED seed 26176: $clauses; and line $line is \"$shown\" where the run wrote \"$run_1000\"$whose"$'\n'
done <<'FORMS'
zeros|1000|its lines are the run's values with trailing zeros dropped
g|1000|its lines are the run's values to 6 significant digits with trailing zeros dropped; and lines end in LF, not CR LF
e18|1000|its lines are the run's values in exponent form to 19 significant digits; and lines end in LF, not CR LF
comma|1000|its lines are the run's values written with a decimal comma
quoted|1001|its lines are the run's values in double quotes, after a header line "value"
utf16le|1000|written as UTF-16LE text, as Windows PowerShell's > writes
utf16be|1000|written as UTF-16BE text
bom|1000|starts with a UTF-8 byte-order mark
cut|1000|its lines are the run's values cut to 5 decimals
pandas|1001|its 2nd field holds the run's values after a header line ",0"; and lines end in LF, not CR LF
utf16le-bare|1000|written as UTF-16LE text without a byte-order mark
FORMS
expected_out=${forms_out%$'\n'} expected_err=""
run 1 "${forms[@]/%/.txt}"
expected_out=${changed_out%$'\n'}
run 1 "${forms[@]/%/-1000.txt}"

# --print S --output FILE writes the file itself, in either order and either spelling, over
# an old file; whatever fails leaves FILE as it was, and nothing beside it.
for form in "--print 26176 --output out.txt" "-o out.txt --print 26176" "--print=26176 --output=out.txt"; do
  echo old >out.txt
  read -ra args <<<"$form"
  check "${emulator[@]}"
  [ "$status" = 0 ] && [ -z "$out$err" ] && cmp -s out.txt r.txt || fail "$form: status $status, stderr '$err'"
done
left_beside() { # NAME: files beside NAME that start with its name, NAME itself not counted
  find "$(dirname "$1")" -maxdepth 1 -name "$(basename "$1")?*" 2>/dev/null
}
expected_out=""
expected_err="powerlaw-check: cannot write nosuch/r.txt: No such file or directory"
run 2 --print 1 --output nosuch/r.txt
[ ! -e nosuch ] || fail "--output nosuch/r.txt made the folder"
if [ -e /dev/full ]; then
  args=(--print 1 --output /dev/full)
  check "${emulator[@]}"
  [ "$status" = 2 ] && [ -z "$out" ] && [[ $err == "powerlaw-check: cannot write /dev/full: "* ]] ||
    fail "--output /dev/full: status $status, stderr '$err'"
  [ -c /dev/full ] && [ -z "$(left_beside /dev/full)" ] || fail "--output /dev/full left $(left_beside /dev/full)"
fi
if ! $windows; then
  # Past a file-size limit the write fails midway: the old file stays, and no part of the new.
  echo old >out.txt
  status=0
  (ulimit -f 100 && "${emulator[@]}" "$checker" --print 1 --output out.txt 2>err) || status=$?
  [ "$status" = 2 ] && [ "$(cat err)" = "powerlaw-check: cannot write out.txt: File too large" ] &&
    [ "$(cat out.txt)" = old ] && [ -z "$(left_beside out.txt)" ] ||
    fail "--output past a size limit: status $status, stderr '$(cat err)', $(left_beside out.txt)"
fi
expected_err="powerlaw-check: missing file name after '--output'
$hint"
run 2 --print 1 --output
expected_err="powerlaw-check: option '--output' is for --print SEED
$hint"
run 2 --output out.txt r.txt

# Names in any script, printed as they are: on Windows through the wide-character interface,
# whatever the code page.
names=("数据 σ.txt" "Müller café.txt")
for name in "${names[@]}"; do cp r.txt "$name"; done
printf '\357\273\277' | cat - r.txt >"${names[1]}"
touch -d '2026-12-22 12:00:00.6 UTC' "${names[0]}"
expected_out="数据 σ.txt: OK seed 26176, 299992 lines; the run started at 2026-12-22 12:00:00 UTC, or a multiple of 65536 s before; repeat it with: $repeat
Müller café.txt: CHANGED seed 26176: starts with a UTF-8 byte-order mark"
expected_err=""
run 1 "${names[@]}"
rm "${names[0]}"
expected_out="" expected_err="powerlaw-check: cannot read 数据 σ.txt: No such file or directory"
run 2 "${names[0]}"
expected_err=""
run 0 --print 26176 --output "${names[0]}"
cmp -s "${names[0]}" r.txt || fail "--output '${names[0]}' did not write the file"

[ "$failures" = 0 ] || exit 1
echo "powerlaw-check: all checks passed"
