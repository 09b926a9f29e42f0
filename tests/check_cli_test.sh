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
# The command the OK verdict gives to make the file again: it names the file checked, which
# the program writes itself.
repeat="powerlaw-check --print 26176 --output r.txt"

# The file of seed 26176, as a run at 2026-12-22 12:00:00 UTC writes it, ending then.
python3 "$here/expected_file.py" "$lines" 26176 >r.txt
touch -d '2026-12-22 12:00:00.6 UTC' r.txt
ok_line="r.txt: OK seed 26176, 299992 lines; if its modification time is when the run wrote it, the run started at 2026-12-22 12:00:00 UTC, or a multiple of 65536 s before; repeat it with: $repeat"

expected_out=$ok_line expected_err=""
run 0
run 0 r.txt

head -c 1000 r.txt >cut.txt
expected_out="$ok_line
cut.txt: CHANGED seed 26176: ends after line 100 of 299992"
run 1 r.txt cut.txt

: >empty.txt
# Random bytes from a fixed seed: fresh ones each time hold, now and then, lines such as "7"
# that read as values, and the verdict then says so instead.
python3 -c 'import random, sys; r = random.Random(1); sys.stdout.buffer.write(r.randbytes(65536))' >random.bin
expected_out="cut.txt: CHANGED seed 26176: ends after line 100 of 299992
empty.txt: UNKNOWN: no lines
random.bin: UNKNOWN: not this program's text"
run 2 cut.txt empty.txt random.bin

for i in $(seq 20); do cat r.txt; done >joined.txt
# The run's lines twice, read whole, then the third copy's first lines to the read's limit.
expected_out="joined.txt: CHANGED seed 26176: it is 2 pieces of one run: lines 1 to 299992 are seed 26176's lines 1 to 299992; lines 299993 to 599984 are seed 26176's lines 1 to 299992; and 16 other lines in none of these pieces; and goes on past its first 600000 lines, all that is read"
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

# The repeat, run as printed, makes the file again, under the name checked, whatever it holds.
mkdir again
# (On Windows the command is for cmd, which reads no $ or ', and names hold no control.)
repeat_names=(r.txt "it's \$HOME's *.txt" $'tab\there' -dash.txt)
$windows && repeat_names=(r.txt "two words.txt")
for name in "${repeat_names[@]}"; do
  cp r.txt "again/$name"
  (cd again && "${emulator[@]}" "$checker" -- "$name" >../out) || true
  line=$(tr -d '\r' <out)
  rm "again/$name"
  command=${line##*repeat it with: powerlaw-check }
  (cd again && eval "${emulator[*]@Q} ${checker@Q} $command") || fail "the repeat for '$name' failed: $command"
  cmp -s "again/$name" r.txt || fail "the printed repeat did not make '$name' again: $command"
done

# --help, and on Windows /? as its programs are asked for help, point to the manual: the page
# on POSIX, the text beside the program on Windows. Elsewhere /? is a file's name.
manual='powerlaw-check(1)'
$windows && manual=powerlaw-check.txt
help_args=(--help -h)
$windows && help_args+=(/?)
for a in "${help_args[@]}"; do
  for given in "$a" "r.txt $a missing.txt"; do # alone, or among files, before any is read
    read -ra args <<<"$given"
    check "${emulator[@]}"
    [ "$status" = 0 ] && [[ $out == "usage: powerlaw-check [--json] [FILE...]"*"See $manual."* ]] &&
      [ -z "$err" ] || fail "$given: status $status, stdout '$out'"
  done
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
expected_err="powerlaw-check: unexpected argument 'r.txt' with --print
$hint"
run 2 --print 1 r.txt
run 2 r.txt --print 1
# After --, every argument is a file, even one that looks like an option.
cp r.txt ./-r.txt
cp r.txt ./--version
for dashed in -r.txt --version; do
  args=(-- "$dashed")
  check "${emulator[@]}"
  [ "$status" = 0 ] && [[ $out == "$dashed: OK seed 26176, "* ]] || fail "-- $dashed: status $status, stdout '$out'"
done
rm ./--version

for v in "--version" "r.txt --version" "missing.txt --version"; do
  read -ra args <<<"$v"
  check "${emulator[@]}"
  [ "$status" = 0 ] && [[ $out == "powerlaw-check "[0-9]*.[0-9]*.[0-9]* ]] && [ -z "$err" ] ||
    fail "$v: status $status, stdout '$out'"
done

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
  # The name as printed, read back as bash reads it; an OK line ends in it too, as the
  # repeat's --output.
  case $line in
  *": OK seed "*) word=${line##* --output } ;;
  *) word=${line%: [OCU][KHN]*} ;;
  esac
  [[ $line == "$word: "* ]] || fail "line $((i + 1)) does not start with the name it ends in: $line"
  eval "name=$word"
  [ "$name" = "${args[$i]}" ] || fail "line $((i + 1)) does not name '${args[$i]}': $line"
  i=$((i + 1))
done <<<"$out"

# --json: one JSON object a line for each file, in order, read back with Python's parser and
# checked against how each file was made (check_json.py); the status as for the words. A name
# with a control character and a byte that is not UTF-8 (not on Windows, which allows
# neither) is still one valid JSON string.
sed '777d; 5000s/1/2/' r.txt >changed.txt
sed -n 150001,150005p r.txt >middle.txt
# The first half of r.txt, then the second half of seed 4242's file.
args=(--print 4242)
check "${emulator[@]}"
{ head -n 150000 r.txt; tail -n +150001 out; } >halves.txt
json_cases=(r.txt=whole cut.txt=cut100 changed.txt=changed missing.txt=missing empty.txt=empty
  middle.txt=middle halves.txt=halves)
$windows || {
  cp r.txt $'j\n\e\xff.txt' && touch -d '2026-12-22 12:00:00.6 UTC' $'j\n\e\xff.txt'
  json_cases+=($'j\n\e\xff.txt=whole')
}
args=(--json "${json_cases[@]%=*}")
check "${emulator[@]}"
[ "$status" = 2 ] && [ "$err" = "powerlaw-check: cannot read missing.txt: No such file or directory" ] ||
  fail "--json: status $status, stderr '$err'"
python3 "$here/check_json.py" r.txt "${json_cases[@]}" <out >&2 || fail "--json: its objects, above"
for v in "0 r.txt" "1 cut.txt"; do
  read -r want name <<<"$v"
  args=(--json "$name")
  check "${emulator[@]}"
  [ "$status" = "$want" ] || fail "--json $name: status $status, expected $want"
done

# Several files at once (-j, --jobs): the lines, messages and status are those of one job, byte
# for byte and in the order of the files, in words and in JSON, for files that take each way and
# end each way: whole, cut, changed, pieces, sorted, unreadable, empty, not text, standard input
# twice (the second time it is at its end), and a file named many times, more than the jobs
# judge ahead.
sort -n r.txt >sorted.txt
many=(r.txt cut.txt changed.txt missing.txt - sorted.txt empty.txt random.bin halves.txt middle.txt
  joined.txt - dir)
for i in $(seq 12); do many+=(cut.txt middle.txt); done
for mode in "" --json; do
  stdin=r.txt args=($mode -j1 "${many[@]}")
  check "${emulator[@]}"
  one_status=$status one_out=$(cat out) one_err=$(cat err)
  [ "$status" = 2 ] && [ "$(grep -c . out)" -ge 35 ] || fail "$mode -j1 of many files: status $status"
  for jobs in -j4 "--jobs 3" --jobs=16 ""; do
    stdin=r.txt args=($mode $jobs "${many[@]}")
    check "${emulator[@]}"
    [ "$status" = "$one_status" ] && [ "$(cat out)" = "$one_out" ] && [ "$(cat err)" = "$one_err" ] ||
      fail "$mode $jobs of many files: status $status, or its lines, differ from -j1's"
  done
done
stdin=/dev/null

# Memory that runs out while a file is judged: a message naming the file and the reason, status
# 2, and the next file judged. The least address space in which the program starts at all
# (to 256 KiB), and 1 MiB more, leaves no room for the megabytes that judging a file takes;
# the MiB is for what the C++ runtime sets aside at the start to throw in (without it, a
# failed allocation cannot be told and the program aborts). Only natively, and not where the
# program cannot start within 1 GiB (a sanitizer's shadow memory).
starts_in() { (ulimit -v "$1" && "$checker" --version) >/dev/null 2>&1; }
if [ ${#emulator[@]} = 0 ] && starts_in $((1 << 20)); then
  lo=0 hi=$((1 << 20)) # KiB: it does not start in lo, and does in hi
  while [ $((hi - lo)) -gt 256 ]; do
    mid=$(((lo + hi) / 2))
    if starts_in "$mid"; then hi=$mid; else lo=$mid; fi
  done
  status=0 hi=$((hi + 1024))
  # A line changed: the run's own file is told in one pass that holds next to nothing.
  sed 5000s/1/2/ r.txt >one-changed.txt
  (ulimit -v "$hi" && exec "$checker" one-changed.txt) >out 2>err || status=$?
  [ "$status" = 2 ] && [ "$(cat err)" = "powerlaw-check: cannot check one-changed.txt: Cannot allocate memory" ] ||
    fail "out of memory in $hi KiB: status $status, stdout '$(cat out)', stderr '$(cat err)'"
fi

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
# A reader that goes away early ends it quietly, as it ends the platform's tools: by SIGPIPE
# (status 141), or on Windows, which has none, with status 2; for a verdict, as for --print.
expected_pipe=141
$windows && expected_pipe=2
# The pipe's reader has gone before the program starts, so that every write fails.
closed_pipe() { # COMMAND...: runs it with standard output a pipe whose reader has closed it
  python3 -c '
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
code = subprocess.call(sys.argv[1:], stdout=w)
sys.exit(128 - code if code < 0 else code)' "$@"
}
for a in "--print 1" "r.txt r.txt r.txt"; do
  status=0
  closed_pipe "${emulator[@]}" "$checker" $a 2>err || status=$?
  [ "$status" = "$expected_pipe" ] && [ ! -s err ] || fail "$a, closed pipe: status $status, stderr '$(cat err)'"
done
status=0
{ "${emulator[@]}" "$checker" --print 1 2>err || echo $? >status; } | head -c 10 >/dev/null
[ "$(cat status 2>/dev/null)" = "$expected_pipe" ] && [ ! -s err ] ||
  fail "--print | head: status $(cat status 2>/dev/null), stderr '$(cat err)'"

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
repr|1000|its lines are the run's values with trailing zeros dropped; and lines end in LF, not CR LF
e18|1000|its lines are the run's values in exponent form to 19 significant digits; and lines end in LF, not CR LF
comma|1000|its lines are the run's values written with a decimal comma
quoted|1001|its lines are the run's values in double quotes, after a header line "value"
utf16le|1000|written as UTF-16LE text, as Windows PowerShell's > writes
utf16be|1000|written as UTF-16BE text
bom|1000|starts with a UTF-8 byte-order mark
cut|1000|its lines are the run's values cut to 5 decimals
pandas|1001|its 2nd field holds the run's values after a header line ",0"; and lines end in LF, not CR LF
utf16le-bare|1000|written as UTF-16LE text without a byte-order mark
2dp|1000|its lines are the run's values rounded to 2 decimals
2dp-comma|1000|its lines are the run's values rounded to 2 decimals, written with a decimal comma
FORMS
expected_out=${forms_out%$'\n'} expected_err=""
run 1 "${forms[@]/%/.txt}"
expected_out=${changed_out%$'\n'}
run 1 "${forms[@]/%/-1000.txt}"
# The form and encoding in --json, and a changed value's texts as the form wrote it.
args=(--json utf16le.txt utf16le-bare.txt pandas.txt comma.txt comma-1000.txt)
check "${emulator[@]}"
python3 "$here/check_json.py" r.txt utf16le.txt=utf16le utf16le-bare.txt=utf16le-bare \
  pandas.txt=pandas comma.txt=comma \
  "comma-1000.txt=comma1000:$(python3 "$here/make_forms.py" comma --show 1000 <r.txt)" <out >&2 ||
  fail "--json of forms: its objects, above"

# Two fields of the run's values in the first 1024 lines, from which the field is guessed (the
# 2nd, the first of the two); past them one of the two is text in every other line. The field
# that holds values in the most lines of the whole file is named: the 3rd where the 2nd gave
# way, the 2nd where the 3rd did.
awk -v FS='\r' 'NR > 1024 && NR % 2 { print NR ",x," $1; next } { print NR "," $1 "," $1 }' \
  r.txt >guess-lost.txt
awk -v FS='\r' 'NR > 1024 && NR % 2 { print NR "," $1 ",x"; next } { print NR "," $1 "," $1 }' \
  r.txt >guess-kept.txt
expected_out="guess-lost.txt: CHANGED seed 26176: its 3rd field holds the run's values; and lines end in LF, not CR LF
guess-kept.txt: CHANGED seed 26176: its 2nd field holds the run's values; and lines end in LF, not CR LF"
run 1 guess-lost.txt guess-kept.txt

# 10.000000 however a tool writes it where values are read as numbers: 10.0 (repr, sorted, so
# that each line is counted by its value), 10 and 1e1 (trailing zeros dropped) are the run's
# value, and the run's file is named whole.
sort -n repr.txt >repr-sorted.txt
sed 's/^10\r$/1e1\r/' zeros.txt >zeros-1e1.txt
grep -q '^1e1' zeros-1e1.txt || fail "zeros-1e1.txt holds no 1e1"
expected_out="repr-sorted.txt: CHANGED seed 26176: its lines are the run's values with trailing zeros dropped; and lines end in LF, not CR LF; and holds 299992 of the run's 299992 lines, sorted
zeros-1e1.txt: CHANGED seed 26176: its lines are the run's values with trailing zeros dropped"
run 1 repr-sorted.txt zeros-1e1.txt

# Values with too few decimals for one to tell its draw, traced from stretches of them: a whole
# run at 1 decimal; at 2 with lines 500 to 510 lost; lines 1000 to 1999 of it at 2, which some other runs hold too, so the seed
# is named among them from its line 1000; and values of no run, rounded to 2 decimals.
python3 "$here/make_forms.py" 1dp <r.txt >1dp.txt
python3 "$here/make_forms.py" 2dp <r.txt | sed -n 1000,1999p >2dp-middle.txt
python3 "$here/make_forms.py" 2dp <r.txt | sed 500,510d >2dp-lost.txt
python3 "$here/make_forms.py" random2dp <r.txt >random2dp.txt
expected_out="1dp.txt: CHANGED seed 26176: its lines are the run's values rounded to 1 decimal
2dp-lost.txt: CHANGED seed 26176: its lines are the run's values rounded to 2 decimals; and the run's lines 500 to 510 are missing"
run 1 1dp.txt 2dp-lost.txt
args=(2dp-middle.txt)
check "${emulator[@]}"
[ "$status" = 1 ] && [[ $out == "2dp-middle.txt: CHANGED seed "*"26176 from its line 1000"*"): its lines are the run's values rounded to 2 decimals; and holds only lines 1000 to 1999 of the run's 299992" ]] ||
  fail "a stretch of a run at 2 decimals: status $status, stdout '$out'"
expected_out="random2dp.txt: UNKNOWN: its values have 2 decimals, and no run holds enough of them in a row to be more than chance"
run 2 random2dp.txt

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
  # A coverage build's own data, written as it ends, meets the limit too, and says so.
  grep -v '^libgcov profiling error:' err >err.program || true
  [ "$status" = 2 ] && [ "$(cat err.program)" = "powerlaw-check: cannot write out.txt: File too large" ] &&
    [ "$(cat out.txt)" = old ] && [ -z "$(left_beside out.txt)" ] ||
    fail "--output past a size limit: status $status, stderr '$(cat err)', $(left_beside out.txt)"
fi
if ! $windows; then
  # The file replaced keeps its mode; a new one has what the umask allows, as the run's r.txt.
  # MODE BEFORE (or new)|UMASK|MODE AFTER
  while IFS='|' read -r before mask after; do
    rm -f out.txt
    [ "$before" = new ] || { echo old >out.txt && chmod "$before" out.txt; }
    status=0
    (umask "$mask" && "${emulator[@]}" "$checker" --print 26176 -o out.txt 2>err) || status=$?
    [ "$status" = 0 ] && cmp -s out.txt r.txt && [ "$(stat -c %a out.txt)" = "$after" ] ||
      fail "--output over mode $before, umask $mask: status $status, mode $(stat -c %a out.txt), stderr '$(cat err)'"
  done <<'MODES'
600|022|600
444|022|444
755|077|755
640|000|640
new|022|644
new|027|640
MODES
  # And its owner and group where the system allows: as root, anyone's; as another user, who
  # may not give a file away, the file becomes theirs, with its mode.
  if [ "$(id -u)" = 0 ]; then
    echo old >out.txt && chown 65534:65534 out.txt && chmod 640 out.txt
    args=(--print 26176 -o out.txt)
    check "${emulator[@]}"
    [ "$status" = 0 ] && cmp -s out.txt r.txt && [ "$(stat -c %u:%g:%a out.txt)" = 65534:65534:640 ] ||
      fail "--output as root over another's file: status $status, $(stat -c %u:%g:%a out.txt), stderr '$err'"
    # Only where that user can read the program: a build in a folder of root's alone (as
    # mktemp -d makes) is not theirs to run.
    if command -v setpriv >/dev/null &&
      setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$checker"; then
      chmod 755 . && mkdir theirs && chown 65534:65534 theirs && echo old >theirs/out.txt &&
        chmod 604 theirs/out.txt
      status=0
      setpriv --reuid=65534 --regid=65534 --clear-groups "${emulator[@]}" "$checker" --print 26176 \
        -o theirs/out.txt 2>err || status=$?
      [ "$status" = 0 ] && cmp -s theirs/out.txt r.txt && [ "$(stat -c %u:%g:%a theirs/out.txt)" = 65534:65534:604 ] ||
        fail "--output as a user over root's file: status $status, $(stat -c %u:%g:%a theirs/out.txt), stderr '$(cat err)'"
    fi
  fi

  # Through a symbolic link the file it names is written and the link stays, whether that file
  # is there or not, through chains and relative links; a loop of links is refused.
  # LINK|THE FILE IT NAMES, BY HAND
  mkdir linked && echo old >linked/live.txt && chmod 600 linked/live.txt
  ln -s linked/live.txt live.txt
  ln -s linked/dangling.txt dangling.txt
  ln -s deep.txt linked/relative.txt
  ln -s linked/relative.txt chain.txt
  while IFS='|' read -r link file; do
    args=(--print 26176 -o "$link")
    check "${emulator[@]}"
    [ "$status" = 0 ] && [ -z "$out$err" ] && [ -L "$link" ] && cmp -s "$file" r.txt &&
      [ -z "$(left_beside "$file")$(left_beside "$link")" ] ||
      fail "--output $link: status $status, stderr '$err', $(ls -l "$link" "$file" 2>&1)"
  done <<'LINKS'
live.txt|linked/live.txt
dangling.txt|linked/dangling.txt
chain.txt|linked/deep.txt
LINKS
  [ "$(stat -c %a linked/live.txt)" = 600 ] || fail "--output through a link did not keep the mode"
  ln -s loop.txt loop.txt
  ln -s nosuch/file.txt nowhere.txt
  expected_out=""
  expected_err="powerlaw-check: cannot write loop.txt: Too many levels of symbolic links"
  run 2 --print 1 -o loop.txt
  expected_err="powerlaw-check: cannot write nowhere.txt: No such file or directory"
  run 2 --print 1 -o nowhere.txt
  [ ! -e nosuch ] || fail "--output through a link made its folder"
  # In a folder that is sticky and writable by all, like /tmp, another user's link is not
  # followed, as the system follows none such for a shell's >; one's own link is.
  if [ "$(id -u)" = 0 ]; then
    mkdir shared && chmod 1777 shared && echo mine >mine.txt
    ln -s ../mine.txt shared/theirs.txt && chown -h 65534:65534 shared/theirs.txt
    ln -s ../own.txt shared/own.txt
    expected_err="powerlaw-check: cannot write shared/theirs.txt: Permission denied"
    run 2 --print 1 -o shared/theirs.txt
    [ "$(cat mine.txt)" = mine ] || fail "--output followed another user's link in a shared folder"
    args=(--print 26176 -o shared/own.txt)
    check "${emulator[@]}"
    [ "$status" = 0 ] && cmp -s own.txt r.txt || fail "--output did not follow its own link in a shared folder"
  fi

  # A signal that ends the run while it writes leaves the old file and nothing beside it, and
  # ends it as the signal does (status 128 + its number); SIGKILL too, where the new file is
  # unnamed until whole. strace holds the run at its fsync, so that the signal comes while the
  # new file is open in the folder, named or not.
  if command -v strace >/dev/null; then
    here_real=$(pwd -P)
    writing() { # PID: whether it holds a file open in this folder
      [[ $(ls -l "/proc/$1/fd" 2>/dev/null) == *"-> $here_real/"* ]]
    }
    # held_run PHASE ARGS...: runs the checker on ARGS under strace, held for 2 s at PHASE,
    # in a job of its own (so that SIGINT reaches it as from a terminal, not ignored); sets
    # tracer, and pid, the program's process
    held_run() {
      local phase=$1
      shift
      set -m
      # LeakSanitizer, in a build with it, cannot run at the exit of a traced program.
      ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -o /dev/null -e trace="${phase%:*}" -e inject="$phase=2000000" \
        "${emulator[@]}" "$checker" "$@" 2>err &
      tracer=$!
      set +m
      pid=""
      for _ in $(seq 250); do
        pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ') || true # none yet
        [ -n "$pid" ] && break
        sleep 0.02
      done
    }
    for sig in TERM INT HUP KILL; do
      echo old >out.txt
      held_run fsync:delay_enter --print 1 -o out.txt
      for _ in $(seq 250); do writing "$pid" && break; sleep 0.02; done
      writing "$pid" || fail "SIG$sig: the run did not hold its new file open"
      named=$(left_beside out.txt) || true
      kill -"$sig" "$pid"
      status=0
      wait "$tracer" || status=$?
      if [ "$sig" = KILL ] && [ -n "$named" ]; then
        rm -f "$named" # a named temporary file is left by SIGKILL, as the manual page says
      fi
      [ "$status" = $((128 + $(kill -l "$sig"))) ] && [ "$(cat out.txt)" = old ] &&
        [ -z "$(left_beside out.txt)" ] ||
        fail "SIG$sig while writing: status $status, stderr '$(cat err)', left $(left_beside out.txt)"
    done
    # Once the whole file is in place, a signal ends nothing early: the status says it was
    # written. strace holds the run just after its rename.
    for sig in TERM INT HUP; do
      echo old >out.txt
      held_run rename,renameat,renameat2:delay_exit --print 26176 -o out.txt
      for _ in $(seq 250); do cmp -s out.txt r.txt && break; sleep 0.02; done
      kill -"$sig" "$pid"
      status=0
      wait "$tracer" || status=$?
      [ "$status" = 0 ] && cmp -s out.txt r.txt && [ -z "$(left_beside out.txt)" ] ||
        fail "SIG$sig after the rename: status $status, stderr '$(cat err)', left $(left_beside out.txt)"
    done
  else
    fail "strace (Debian package strace) is needed to test --output under signals"
  fi

  # Names up to the folder's limit of 255 bytes, where the new file's temporary name must be
  # cut to fit: ASCII, and two-byte characters, which are never cut in two.
  for name in "$(printf 'a%.0s' $(seq 249))" "$(printf 'b%.0s' $(seq 255))" \
    "$(printf 'é%.0s' $(seq 127))"; do
    args=(--print 26176 -o "$name")
    check "${emulator[@]}"
    [ "$status" = 0 ] && cmp -s "$name" r.txt && [ -z "$(left_beside "$name")" ] ||
      fail "--output of a name of ${#name} characters: status $status, stderr '$err'"
    rm -f "$name"
  done

  # Another user's links in a shared folder, with root's run on the other side of them.
  if [ "$(id -u)" = 0 ]; then
    # A link flipped between a device and a file of root's is never followed, whichever it
    # points to as it is looked at: root's file is never written.
    echo root >rootfile.txt
    flip() {
      while :; do
        for to in /dev/null "$PWD/rootfile.txt"; do
          ln -sfn "$to" shared/.next && chown -h 65534:65534 shared/.next && mv -T shared/.next shared/flip
        done
      done
    }
    ln -s /dev/null shared/flip && chown -h 65534:65534 shared/flip
    flip &
    flipper=$!
    for _ in $(seq 60); do
      args=(--print 1 -o shared/flip)
      check "${emulator[@]}"
      [ "$status" = 2 ] && [ "$err" = "powerlaw-check: cannot write shared/flip: Permission denied" ] ||
        { fail "--output through a flipped link: status $status, stderr '$err'"; break; }
    done
    kill "$flipper" && wait "$flipper" 2>/dev/null || true
    [ "$(cat rootfile.txt)" = root ] || fail "--output through a flipped link wrote root's file"
    # A link of another user's as a folder on the way is not followed either.
    mkdir rootdir
    ln -s ../rootdir shared/theirdir && chown -h 65534:65534 shared/theirdir
    expected_out="" expected_err="powerlaw-check: cannot write shared/theirdir/f.txt: Permission denied"
    run 2 --print 1 -o shared/theirdir/f.txt
    [ ! -e rootdir/f.txt ] || fail "--output followed another user's link to a folder"
  fi

  # A folder renamed, or swapped for a link, while the run writes into it gets the whole new
  # file or nothing of it, and never a temporary file; only a folder not there when the run
  # looks for it fails. The folder is watched through a descriptor, wherever it is.
  mkdir moving
  exec 9<moving
  seen="/proc/$$/fd/9"
  move() {
    while :; do
      mv -T moving moved && mv -T moved moving
      mv -T moving moved && ln -s moved moving && rm moving && mv -T moved moving
    done 2>/dev/null
  }
  move &
  mover=$!
  written=0
  for _ in $(seq 60); do
    rm -f "$seen/f.txt"
    args=(--print 26176 -o moving/f.txt)
    check "${emulator[@]}"
    left=$(find "$seen/" -name 'f.txt?*' 2>/dev/null) || true
    if [ "$status" = 0 ]; then
      written=$((written + 1))
      cmp -s "$seen/f.txt" r.txt && [ -z "$left" ] || { fail "--output into a moving folder: status 0, left '$left'"; break; }
    else
      [ "$status" = 2 ] && [ "$err" = "powerlaw-check: cannot write moving/f.txt: No such file or directory" ] &&
        [ ! -e "$seen/f.txt" ] && [ -z "$left" ] ||
        { fail "--output into a moving folder: status $status, stderr '$err', left '$left'"; break; }
    fi
  done
  kill "$mover" && wait "$mover" 2>/dev/null || true
  exec 9<&-
  [ "$written" -gt 0 ] || fail "--output into a moving folder never wrote it"
fi
# On Windows, Ctrl+C (wine passes SIGINT on as one) while it writes removes the temporary
# file and ends the run with the status of Ctrl+C, STATUS_CONTROL_C_EXIT, 0xC000013A, of
# which a POSIX shell sees the low byte, 58. The handler runs on a thread of its own, so the
# run may have renamed the whole file first, or finished: FILE is then the new file, never a
# part of it.
if $windows && command -v strace >/dev/null; then
  echo old >out.txt
  set -m
  strace -f --seccomp-bpf -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000 \
    "${emulator[@]}" "$checker" --print 26176 -o out.txt 2>err &
  tracer=$!
  set +m
  for _ in $(seq 1000); do [ -n "$(left_beside out.txt)" ] && break; sleep 0.02; done
  [ -n "$(left_beside out.txt)" ] || fail "Ctrl+C: no temporary file beside out.txt"
  kill -INT "$(ps -o pid= --ppid "$tracer")"
  status=0
  wait "$tracer" || status=$?
  { [ "$status" = 58 ] && [ "$(cat out.txt)" = old ]; } || cmp -s out.txt r.txt ||
    fail "Ctrl+C while writing: status $status, $(stat -c %s out.txt) bytes, stderr '$(cat err)'"
  [ -z "$(left_beside out.txt)" ] || fail "Ctrl+C while writing left $(left_beside out.txt)"
fi
# Command lines refused: status 2, their message, nothing on standard output, and no file
# written or made, wherever the refused part stands. MESSAGE|ARGUMENTS
echo old >out.txt
while IFS='|' read -r message given; do
  eval "set -- $given"
  expected_out="" expected_err="powerlaw-check: $message
$hint"
  run 2 "$@"
  [ "$(cat out.txt)" = old ] && [ ! -e ./- ] && [ ! -e new.txt ] && [ -z "$(left_beside out.txt)" ] ||
    fail "$given: a file was written"
done <<'CASES'
missing file name after '--output'|--print 1 --output
missing file name after '-o'|--print 1 -o
option '--output' is for --print SEED|--output out.txt r.txt
option '--output' is for --print SEED|r.txt -o out.txt
option '--print' given twice|--print 5 --print 6
option '--print' given twice|--print 5 -o out.txt --print 5
option '--output' given twice|--print 5 -o out.txt --output new.txt
--output '-' is refused: without --output the file goes to standard output, and ./- names a file called -|--print 5 -o -
--output '-' is refused: without --output the file goes to standard output, and ./- names a file called -|-o - --print 5
unknown option '-x'|--print 5 -o out.txt -x
unexpected argument 'r.txt' with --print|--print 5 -o out.txt r.txt
option '--json' is for judging files, not for --print|--json --print 5 -o out.txt
invalid number of jobs '0' (1 to 1024)|r.txt -j0
invalid number of jobs '1025' (1 to 1024)|--jobs 1025 r.txt
invalid number of jobs '99999999999999999999' (1 to 1024)|-j 99999999999999999999 r.txt
invalid number of jobs '-1' (1 to 1024)|-j -1 r.txt
invalid number of jobs 'x' (1 to 1024)|--jobs=x r.txt
invalid number of jobs '2x' (1 to 1024)|-j2x r.txt
invalid number of jobs '' (1 to 1024)|r.txt --jobs
option '--jobs' given twice|-j2 r.txt --jobs 3
option '--jobs' is for judging files, not for --print|--print 5 -o out.txt -j2
CASES
# -oFILE, as GNU tools take it: all that follows -o, an '=' too.
for joined in out.txt =out.txt; do
  rm -f "$joined"
  args=("-o$joined" --print 26176)
  check "${emulator[@]}"
  [ "$status" = 0 ] && [ -z "$out$err" ] && cmp -s "$joined" r.txt || fail "-o$joined: status $status, stderr '$err'"
done

# Names in any script, printed as they are: on Windows through the wide-character interface,
# whatever the code page.
names=("数据 σ.txt" "Müller café.txt")
for name in "${names[@]}"; do cp r.txt "$name"; done
printf '\357\273\277' | cat - r.txt >"${names[1]}"
touch -d '2026-12-22 12:00:00.6 UTC' "${names[0]}"
quoted=$'$\'数据 σ.txt\''
$windows && quoted='"数据 σ.txt"'
expected_out="数据 σ.txt: OK seed 26176, 299992 lines; if its modification time is when the run wrote it, the run started at 2026-12-22 12:00:00 UTC, or a multiple of 65536 s before; repeat it with: powerlaw-check --print 26176 --output $quoted
Müller café.txt: CHANGED seed 26176: starts with a UTF-8 byte-order mark"
expected_err=""
run 1 "${names[@]}"
rm "${names[0]}"
expected_out="" expected_err="powerlaw-check: cannot read 数据 σ.txt: No such file or directory"
run 2 "${names[0]}"
expected_err=""
run 0 --print 26176 --output "${names[0]}"
cmp -s "${names[0]}" r.txt || fail "--output '${names[0]}' did not write the file"

# A pipe is judged as the same bytes in a file are, whatever the file and however often it is
# read again: words, JSON and status alike, but for the file's name and what its modification
# time tells. The files: whole, pieces of two runs, values to 2 decimals (in pieces, too), the
# same cut short (read again as cut), UTF-16, a whole run in exponent form (7.5 MB) and three
# runs joined (9 MB, past what is read), empty.
python3 "$here/expected_file.py" "$lines" 4242 >run4242.txt
python3 "$here/expected_file.py" "$lines" 55667 >run55667.txt
{ sed -n 1,40000p r.txt; sed -n 100001,180000p run4242.txt; sed -n 200001,299992p r.txt; } >pipe-pieces.txt
python3 "$here/make_forms.py" 2dp <r.txt >pipe-2dp.txt
{ sed -n 20001,20030p pipe-2dp.txt; sed -n 150001,150050p pipe-2dp.txt; sed -n 7,29p pipe-2dp.txt; } >pipe-2dp-pieces.txt
cut -c1-4 r.txt | sed 's/$/\r/' >pipe-cut2.txt
python3 "$here/make_forms.py" utf16le <r.txt >pipe-utf16.txt
python3 "$here/make_forms.py" e18 <r.txt >pipe-e18.txt
cat r.txt run4242.txt run55667.txt >pipe-cat3.txt
# Each output with the name and the modification time's words and field set aside.
as_pipe() { # NAME: standard input's words, as from standard input
  tr -d '\r' | sed -e "s|^$1: |-: |" \
    -e 's/if its modification time is when the run wrote it, [^;]*; //' \
    -e "s|--output [^ ]*\$|--output r.txt|" -e "s|^{\"file\":\"$1\",|{\"file\":\"-\",|" \
    -e 's/"start_from_mtime":"[^"]*"/"start_from_mtime":null/'
}
for f in r.txt pipe-pieces.txt pipe-2dp.txt pipe-2dp-pieces.txt pipe-cut2.txt pipe-utf16.txt \
  pipe-e18.txt pipe-cat3.txt empty.txt; do
  for json in "" --json; do
    s_file=0 s_pipe=0
    "${emulator[@]}" "$checker" $json "$f" >out 2>err || s_file=$?
    from_file=$(as_pipe "$f" <out; as_pipe "$f" <err)
    cat "$f" | "${emulator[@]}" "$checker" $json - >out 2>err || s_pipe=$?
    from_pipe=$(tr -d '\r' <out; tr -d '\r' <err)
    [ "$s_file" = "$s_pipe" ] && [ "$from_file" = "$from_pipe" ] && [ -n "$from_pipe" ] ||
      fail "$f $json from a pipe: status $s_pipe, not $s_file:
$from_pipe
from the file:
$from_file"
  done
done
# A pipe that no temporary file can hold: said so, status 2, and the next file judged. (Windows
# takes its temporary folder from TMP and TEMP, which wine sets.)
if ! $windows; then
  head -c 1000 r.txt >pipe-head.txt
  cat r.txt | TMPDIR=/nonexistent/powerlaw-check "${emulator[@]}" "$checker" - pipe-head.txt >out 2>err &&
    status=0 || status=$?
  [ "$status" = 2 ] && [ "$(cat out)" = "pipe-head.txt: CHANGED seed 26176: ends after line 100 of 299992" ] &&
    [ "$(cat err)" = "powerlaw-check: cannot hold - in a temporary file: No such file or directory" ] ||
    fail "a pipe with no temporary folder: status $status, stdout '$(cat out)', stderr '$(cat err)'"
  cat r.txt | TMPDIR=/nonexistent/powerlaw-check "${emulator[@]}" "$checker" --json - >out 2>/dev/null || :
  [ "$(cat out)" = '{"file":"-","verdict":"UNREADABLE","error":"cannot hold it in a temporary file: No such file or directory"}' ] ||
    fail "a pipe with no temporary folder, --json: '$(cat out)'"
fi

[ "$failures" = 0 ] || exit 1
echo "powerlaw-check: all checks passed"
