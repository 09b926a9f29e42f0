#!/usr/bin/env bash
# Files made from runs by compositions of users' tools, each with the verdict it must give: the
# runs' files come from expected_file.py, the compositions from head, sed, tail and cat, and
# every line number in a verdict is worked out here from the recipe and the runs' lengths.
# Usage: compositions_test.sh LINES POWERLAW_CHECK [EMULATOR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lines=$1 checker=$2
shift 2
emulator=("$@")
. "$here/in_work_dir.sh"
failures=0
fail() { # reports, and goes on to the other cases
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

python3 "$here/expected_file.py" "$lines" 26176 >a
python3 "$here/expected_file.py" "$lines" 1234 >b
la=$(wc -l <a) lb=$(wc -l <b)

# Each case: a name, the command that makes the file from a and b, the verdict after the name.
cases=()
add() { cases+=("$1" "$2" "$3"); }

# A block of a run repeated far later, shorter than one in a hundred of the file's lines: the
# run's file with that block put in, and nothing joined across it.
add "a block repeated later" \
  '{ head -n 231631 a; sed -n 46078,47077p a; tail -n +231632 a; }' \
  "CHANGED seed 26176: lines 231632 to 232631 are not the run's"
# The same with a block of 10000 lines, a piece in its own right: three pieces of one run.
add "a long block repeated later" \
  '{ head -n 231631 a; sed -n 46078,56077p a; tail -n +231632 a; }' \
  "CHANGED seed 26176: it is 3 pieces of one run: lines 1 to 231631 are seed 26176's lines 1 to 231631; lines 231632 to 241631 are seed 26176's lines 46078 to 56077; lines 241632 to $((la + 10000)) are seed 26176's lines 231632 to $la"
# Two pieces of one run with 99999 of its lines lost between them, then another run: the
# pieces stay apart, so that their numbers say the lines lost.
add "two pieces of a run far apart, then another run" \
  '{ sed -n 1,50000p a; sed -n 150000,200000p a; cat b; }' \
  "CHANGED seed 1234: it is pieces of 2 runs: lines 1 to 50000 are seed 26176's lines 1 to 50000; lines 50001 to 100001 are seed 26176's lines 150000 to 200000; lines 100002 to $((100001 + lb)) are seed 1234's lines 1 to $lb"

# Pieces of 4 runs in another order, each run's line 1 among its pieces: a run that holds one
# of them as well as the run that made it holds fewer of the others, so the 4 runs are named,
# each with its own lines, and no seed that made none of the file. Seed 777's first piece is
# the longest, so that its pieces hold the most of the file's lines.
for s in 5 777 40000 60001; do python3 "$here/expected_file.py" "$lines" $s >s$s; done
make='' want="CHANGED seed 777: it is pieces of 4 runs: " at=1 n=0
for from in 200001 1 100001; do
  for s in 60001 777 5 40000; do
    size=5000
    [ $s = 777 ] && [ $from = 200001 ] && size=8000
    make+="sed -n $from,$((from + size - 1))p s$s; "
    n=$((n + 1))
    if [ $n -le 8 ]; then
      [ $n -gt 1 ] && want+="; "
      want+="lines $at to $((at + size - 1)) are seed $s's lines $from to $((from + size - 1))"
    fi
    at=$((at + size))
  done
done
add "pieces of 4 runs in another order" "{ $make}" "$want, and 4 more pieces of 4 runs"

# Every k-th line past 16, as a run thinned to plot (past 1000 too, in a file that short):
# awk 'NR % k == 0' from the run's line k to its last multiple of k, and sed -n 'F~kp' from its
# line F.
for k in 20 33 100 1000 2000; do
  case $k in 1?? | 1???) ord=${k}th ;; *1) ord=${k}st ;; *2) ord=${k}nd ;; *3) ord=${k}rd ;; *) ord=${k}th ;; esac
  add "every ${ord} line" "awk 'NR % $k == 0' a" \
    "CHANGED seed 26176: holds every $ord line of the run, from its line $k to its line $((la / k * k))"
done
add "every 25th line from line 7" "sed -n '7~25p' a" \
  "CHANGED seed 26176: holds every 25th line of the run, from its line 7 to its line $((7 + (la - 7) / 25 * 25))"

# Ten pieces of six runs, the last the longest: the verdict's seed is the one whose pieces hold
# the most of the file's lines, all of them counted, though only the first 8 are named.
make='' want="CHANGED seed 26176: it is pieces of 6 runs: " at=1 n=0
for from in 1 100001; do
  for s in 5 777 40000 60001 b; do
    [ $s = b ] && [ $from = 100001 ] && continue
    make+="sed -n $from,$((from + 29999))p s$s; "
    n=$((n + 1))
    seed=$s
    [ $s = b ] && seed=1234
    if [ $n -le 8 ]; then
      [ $n -gt 1 ] && want+="; "
      want+="lines $at to $((at + 29999)) are seed $seed's lines $from to $((from + 29999))"
    fi
    at=$((at + 30000))
  done
done
ln -s b sb
add "ten pieces, the last the longest" "{ ${make}head -n 250000 a; }" "$want, and 2 more pieces of 2 runs"

# A number to one decimal after each of the run's lines, as a tool that writes a quantity
# beside each value on a line of its own: each is a line that is not the run's, as an integer
# (nl) is, and the run's lines are all in place: every 2nd line is one between them.
add "a 1-decimal number after each line" \
  "awk '{ print; printf \"%d.%d\\r\\n\", NR % 9 + 1, NR % 10 }' a" \
  "CHANGED seed 26176: every 2nd line is another line between the run's lines ($la of them)"

# A run's values cut short, not rounded, to 2 decimals and to 1, as cut -c1-4 and -c1-3 leave
# them (10.000000 as "10.0" and "10."): each line a value of the run's, cut.
add "cut to 2 decimals" "cut -c1-4 a" \
  "CHANGED seed 26176: its lines are the run's values cut to 2 decimals; and lines end in LF, not CR LF"
add "cut to 1 decimal" "cut -c1-3 a" \
  "CHANGED seed 26176: its lines are the run's values cut to 1 decimal; and lines end in LF, not CR LF"

# Coarse values in any order: a run rounded to 2 decimals or to 1, or cut to 2, then sorted or
# shuffled, each told by its counts of values; less its last 992 lines, those said missing.
# Values of no run's, rounded likewise, name none.
forms="python3 $here/make_forms.py"
shuffle="python3 -c 'import random, sys; l = sys.stdin.buffer.readlines(); random.Random(4).shuffle(l); sys.stdout.buffer.writelines(l)'"
add "rounded to 2 decimals, sorted" "$forms 2dp <a | LC_ALL=C sort -n" \
  "CHANGED seed 26176: its lines are the run's values rounded to 2 decimals; and holds $la of the run's $la lines, sorted"
add "rounded to 2 decimals, sorted, its last lines lost" "$forms 2dp <a | LC_ALL=C sort -n | sed -n 1,$((la - 992))p" \
  "CHANGED seed 26176: its lines are the run's values rounded to 2 decimals; and holds $((la - 992)) of the run's $la lines, sorted; missing: 992 lines"
add "rounded to 1 decimal, sorted, its first lines lost" "$forms 1dp <a | LC_ALL=C sort -n | sed -n '100000,\$p'" \
  "CHANGED seed 26176: its lines are the run's values rounded to 1 decimal; and holds $((la - 99999)) of the run's $la lines, sorted; missing: 99999 lines"
add "rounded to 2 decimals, shuffled" "$forms 2dp <a | $shuffle" \
  "CHANGED seed 26176: its lines are the run's values rounded to 2 decimals; and holds $la of the run's $la lines, in another order"
add "rounded to 1 decimal, sorted" "$forms 1dp <a | LC_ALL=C sort -n" \
  "CHANGED seed 26176: its lines are the run's values rounded to 1 decimal; and holds $la of the run's $la lines, sorted"
add "cut to 2 decimals, sorted" "cut -c1-4 a | LC_ALL=C sort -n" \
  "CHANGED seed 26176: its lines are the run's values cut to 2 decimals; and lines end in LF, not CR LF; and holds $la of the run's $la lines, sorted"
add "cut to 1 decimal, shuffled" "cut -c1-3 a | $shuffle" \
  "CHANGED seed 26176: its lines are the run's values cut to 1 decimal; and lines end in LF, not CR LF; and holds $la of the run's $la lines, in another order"
# Coarse values at a step: every 7th line at 1 decimal, every 2nd from line 1 at 2 decimals
# with a decimal comma.
add "every 7th line at 1 decimal" "$forms 1dp <a | awk 'NR % 7 == 0'" \
  "CHANGED seed 26176: its lines are the run's values rounded to 1 decimal; and holds every 7th line of the run, from its line 7 to its line $((la / 7 * 7))"
add "every 2nd line at 2 decimals with a comma" "$forms 2dp-comma <a | sed -n '1~2p'" \
  "CHANGED seed 26176: its lines are the run's values rounded to 2 decimals, written with a decimal comma; and holds every 2nd line of the run, from its line 1 to its line $((1 + (la - 1) / 2 * 2))"
add "values of no run at 2 decimals, sorted" "$forms random2dp <a | LC_ALL=C sort -n" \
  "UNKNOWN: its values have 2 decimals, and no run holds enough of them in a row to be more than chance"

# fold -w 5: each of the run's lines in two, its first 5 characters on a line ending in LF, the
# rest on the next: named as folded, each second line a line that is not the run's.
add "fold -w 5" "fold -w 5 a" \
  "CHANGED seed 26176: its lines are the run's lines folded after 5 characters, the rest of each on the next line; and lines end in LF, not CR LF; and line 2 is not the run's; and line 4 is not the run's; and line 6 is not the run's; and line 8 is not the run's; and $((la - 4)) more differences"

# Every 5th line of two runs, joined, and one run's inside the other's: both runs named, each
# with the file's lines and its own that it holds, and the seeds whose runs hold it as well
# (runs_alike.py), the run around the other's holding its lines.
add "every 5th line of two runs joined" "{ awk 'NR % 5 == 0' a; awk 'NR % 5 == 0' b; }" \
  "CHANGED seed 26176: it is pieces of 2 runs: lines 1 to $((la / 5)) are every 5th line of seed 26176's run, from its line 5 to its line $((la / 5 * 5)); lines $((la / 5 + 1)) to $((la / 5 + lb / 5)) are every 5th line of seed 1234's run, from its line 5 to its line $((lb / 5 * 5))"
add "every 5th line of a run inside another's" \
  "{ awk 'NR % 5 == 0 && NR <= 150000' a; awk 'NR % 5 == 0 && NR <= 100000' b; awk 'NR % 5 == 0 && NR > 150000' a; }" \
  "CHANGED seed 26176: it is pieces of 2 runs: lines 1 to $((la / 5 + 20000)) hold every 5th line of seed 26176's run, from its line 5 to its line $((la / 5 * 5)); lines 30001 to 50000 are every 5th line of seed 1234's run, from its line 5 to its line 100000 (one of $(($(python3 "$here/runs_alike.py" 1234 5 100000) + 1)) seeds whose runs hold them alike)"

# Two whole runs' lines together, sorted and shuffled: both runs named, each with all its lines,
# the lower seed first.
two="holds the lines of 2 runs together, %s: $lb of seed 1234's $lb lines and $la of seed 26176's $la"
# shellcheck disable=SC2059 # the order is put in the verdict's words
add "two runs sorted together" "cat a b | LC_ALL=C sort -n" "CHANGED seed 1234: $(printf "$two" sorted)"
# shellcheck disable=SC2059
add "two runs shuffled together" \
  "cat a b | python3 -c 'import random, sys; l = sys.stdin.buffer.readlines(); random.Random(4).shuffle(l); sys.stdout.buffer.writelines(l)'" \
  "CHANGED seed 1234: $(printf "$two" "in another order")"

# Several runs' lines together in any order, as a mixture: the first 100000 lines of three runs
# sorted, with a line that no run wrote put in, or with one of a run's lines lost (the counts
# alone do not say which run's, as other runs write its value too); a run's first 100000 lines
# and another's first 50000 shuffled; a run's last 40000 lines and another's first 60000 sorted
# in reverse. Each run is named with its lines, the lower seed first.
shuffled="python3 -c 'import random, sys; l = sys.stdin.buffer.readlines(); random.Random(4).shuffle(l); sys.stdout.buffer.writelines(l)'"
l5=$(wc -l <s5)
three="holds the lines of 3 runs together, sorted: 100000 of seed 5's lines 1 to 100000, 100000 of seed 1234's lines 1 to 100000 and 100000 of seed 26176's lines 1 to 100000"
add "three runs' first 100000 lines sorted together" \
  "{ head -n 100000 a; head -n 100000 b; head -n 100000 s5; } | LC_ALL=C sort -n" \
  "CHANGED seed 5: $three"
add "three runs' first 100000 lines and a line of other text, sorted together" \
  "{ head -n 100000 a; head -n 100000 b; head -n 100000 s5; echo total; } | LC_ALL=C sort -n" \
  "CHANGED seed 5: $three; 1 other line in none of them"
add "three runs' first 100000 lines, one lost, sorted together" \
  "{ head -n 100000 a | sed 5000d; head -n 100000 b; head -n 100000 s5; } | LC_ALL=C sort -n" \
  "CHANGED seed 5: $three; 1 of those lines is missing"
add "a run's first 100000 lines and another's first 50000, shuffled together" \
  "{ head -n 100000 a; head -n 50000 b; } | $shuffled" \
  "CHANGED seed 1234: holds the lines of 2 runs together, in another order: 50000 of seed 1234's lines 1 to 50000 and 100000 of seed 26176's lines 1 to 100000"
add "a run's last 40000 lines and another's first 60000, sorted in reverse together" \
  "{ tail -n 40000 s5; head -n 60000 b; } | LC_ALL=C sort -gr" \
  "CHANGED seed 5: holds the lines of 2 runs together, sorted in reverse: 40000 of seed 5's lines $((l5 - 39999)) to $l5 and 60000 of seed 1234's lines 1 to 60000"

# Three runs' first lines together where other runs draw the same states: seed 33312's run
# reaches seed 101's first state 65229 steps in and 55499's reaches 202's 98199 steps in, so
# their lines hold those spans as well. Each span is the run's whose first line starts it.
for s in 101 202 303 41175 56045 65066 8108 16226 29260 47393 59399 61027 25601 30624 38555 57741; do
  python3 "$here/expected_file.py" "$lines" $s >s$s
done
add "three runs' first 100000 lines that other runs draw too, sorted together" \
  "{ head -n 100000 s101; head -n 100000 s202; head -n 100000 s303; } | LC_ALL=C sort -n" \
  "CHANGED seed 101: holds the lines of 3 runs together, sorted: 100000 of seed 101's lines 1 to 100000, 100000 of seed 202's lines 1 to 100000 and 100000 of seed 303's lines 1 to 100000"
add "three runs' first 100000 lines that other runs draw too, shuffled together" \
  "{ head -n 100000 s303; head -n 100000 s101; head -n 100000 s202; } | $shuffled" \
  "CHANGED seed 101: holds the lines of 3 runs together, in another order: 100000 of seed 101's lines 1 to 100000, 100000 of seed 202's lines 1 to 100000 and 100000 of seed 303's lines 1 to 100000"
add "three runs' first 50000 lines, sorted together" \
  "{ head -n 50000 s65066; head -n 50000 s56045; head -n 50000 s41175; } | LC_ALL=C sort -n" \
  "CHANGED seed 41175: holds the lines of 3 runs together, sorted: 50000 of seed 41175's lines 1 to 50000, 50000 of seed 56045's lines 1 to 50000 and 50000 of seed 65066's lines 1 to 50000"

# The same where the third run's lines hold few of the values the file holds most often (its
# seed is found on the values the others leave), and where the runs' spans, as they are first
# grown, take each other's copies of values here and there along them.
add "three runs' first 50000 lines, the third found on what the others leave, sorted together" \
  "{ head -n 50000 s16226; head -n 50000 s29260; head -n 50000 s8108; } | LC_ALL=C sort -n" \
  "CHANGED seed 8108: holds the lines of 3 runs together, sorted: 50000 of seed 8108's lines 1 to 50000, 50000 of seed 16226's lines 1 to 50000 and 50000 of seed 29260's lines 1 to 50000"
add "three runs' first 100000 lines whose spans take each other's values, sorted together" \
  "{ head -n 100000 s61027; head -n 100000 s59399; head -n 100000 s47393; } | LC_ALL=C sort -n" \
  "CHANGED seed 47393: holds the lines of 3 runs together, sorted: 100000 of seed 47393's lines 1 to 100000, 100000 of seed 59399's lines 1 to 100000 and 100000 of seed 61027's lines 1 to 100000"
# Four runs' first 70000 lines: a run found short while the others' lines are still counted is
# found again in what is left, and the search goes on to the fourth.
add "four runs' first 70000 lines, sorted together" \
  "{ head -n 70000 s57741; head -n 70000 s25601; head -n 70000 s30624; head -n 70000 s38555; } | LC_ALL=C sort -n" \
  "CHANGED seed 25601: holds the lines of 4 runs together, sorted: 70000 of seed 25601's lines 1 to 70000, 70000 of seed 30624's lines 1 to 70000, 70000 of seed 38555's lines 1 to 70000 and 70000 of seed 57741's lines 1 to 70000"

# A run followed by itself reversed, and a run followed by another's reversed: each piece
# named with its lines, the reversed one as such.
add "a run followed by itself reversed" "{ cat a; tac a; }" \
  "CHANGED seed 26176: it is 2 pieces of one run: lines 1 to $la are seed 26176's lines 1 to $la; lines $((la + 1)) to $((2 * la)) are seed 26176's lines 1 to $la, in reverse order"
add "a run followed by another reversed" "{ cat b; tac a; }" \
  "CHANGED seed 26176: it is pieces of 2 runs: lines 1 to $lb are seed 1234's lines 1 to $lb; lines $((lb + 1)) to $((lb + la)) are seed 26176's lines 1 to $la, in reverse order"
# A run's values rounded to 2 decimals with a number to one decimal after each, on a line of
# its own: the form of the values is named, and the numbers as lines between the run's.
add "rounded to 2 decimals, a 1-decimal number after each line" \
  "$forms 2dp <a | awk '{ print; printf \"%d.%d\\r\\n\", NR % 9 + 1, NR % 10 }'" \
  "CHANGED seed 26176: its lines are the run's values rounded to 2 decimals; and every 2nd line is another line between the run's lines ($la of them)"
# The same numbers beside the values, pasted from a file of their own with CR LF lines, as the
# values' file has: a CR before each tab, and the values in the first field.
add "rounded to 2 decimals, pasted beside 1-decimal numbers" \
  "awk '{ printf \"%d.%d\\r\\n\", NR % 9 + 1, NR % 10 }' a >n; $forms 2dp <a | paste - n" \
  "CHANGED seed 26176: its 1st field holds the run's values rounded to 2 decimals"

# A part of a run at coarse values, in any order: its first or its last lines, as many as the
# file's, told by their counts, the rest of the run's lines missing.
add "the first 1000 lines at 2 decimals, shuffled" "head -n 1000 a | $forms 2dp | $shuffle" \
  "CHANGED seed 26176: its lines are the run's values rounded to 2 decimals; and holds 1000 of the run's $la lines, in another order; missing: $((la - 1000)) lines"
add "the last 100000 lines at 1 decimal, sorted" "$forms 1dp <a | tail -n 100000 | LC_ALL=C sort -n" \
  "CHANGED seed 26176: its lines are the run's values rounded to 1 decimal; and holds 100000 of the run's $la lines, sorted; missing: $((la - 100000)) lines"

# Three runs' first 150000 lines sorted together, more lines than a run writes: no one run is
# named, though one whose run holds seed 202's first 150000 lines holds most of the rest of its
# lines by chance, in a file that holds each value some 14 times.
add "three runs' first 150000 lines sorted together" \
  "{ head -n 150000 s101; head -n 150000 s202; head -n 150000 s303; } | LC_ALL=C sort -n" \
  "CHANGED seed 101: holds the lines of 3 runs together, sorted: 150000 of seed 101's lines 1 to 150000, 150000 of seed 202's lines 1 to 150000 and 150000 of seed 303's lines 1 to 150000"

# Pieces of two runs in double quotes under a header line: the header is named with the form, and
# is none of the other lines.
add "pieces of two runs quoted, after a header line" "{ head -n 50000 a; tail -n 40000 b; } | $forms quoted" \
  "CHANGED seed 26176: its lines are the run's values in double quotes, after a header line \"value\"; and it is pieces of 2 runs: lines 2 to 50001 are seed 26176's lines 1 to 50000; lines 50002 to 90001 are seed 1234's lines $((lb - 39999)) to $lb"

# Every 5th line of two runs, the first with its lines 1000 to 2000 lost: each piece at the step
# says the lines of that pattern it lacks, the run that holds more of the file named first.
add "every 5th line of two runs joined, lines lost from the first" \
  "{ awk 'NR % 5 == 0 && (NR < 1000 || NR > 2000)' a; awk 'NR % 5 == 0' b; }" \
  "CHANGED seed 1234: it is pieces of 2 runs: lines $((la / 5 - 200)) to $((la / 5 - 201 + lb / 5)) are every 5th line of seed 1234's run, from its line 5 to its line $((lb / 5 * 5)); lines 1 to $((la / 5 - 201)) are every 5th line of seed 26176's run, from its line 5 to its line $((la / 5 * 5)), lacking 201 of those lines, the first its line 1000"

# Another line after each of the run's lines, or after every few (awk, with or without the CRs):
# every k-th line of the file is a line between them, named once, from the file's line k (from
# line 1 where it comes before each), and the differences left are said as they are. Past a
# step of 8 lines, each is a line that is not the run's.
changed=$(sed -n 100p a | tr -d '\r')
add "the line number after each line, LF line ends" "tr -d '\\r' <a | awk '{ print; print NR }'" \
  "CHANGED seed 26176: every 2nd line is another line between the run's lines ($la of them); and lines end in LF, not CR LF"
add "a number ending in .5 after each line, LF after it" "awk '{ print; print NR % 7 \".5\" }' a" \
  "CHANGED seed 26176: every 2nd line is another line between the run's lines ($la of them)"
add "the line number after every 2nd line" "awk '{ print } NR % 2 == 0 { printf \"%d\\r\\n\", NR }' a" \
  "CHANGED seed 26176: every 3rd line is another line between the run's lines ($((la / 2)) of them)"
add "the line number after every 7th line" "awk '{ print } NR % 7 == 0 { printf \"%d\\r\\n\", NR }' a" \
  "CHANGED seed 26176: every 8th line is another line between the run's lines ($((la / 7)) of them)"
add "the line number after every 8th line" "awk '{ print } NR % 8 == 0 { printf \"%d\\r\\n\", NR }' a" \
  "CHANGED seed 26176: line 9 is not the run's; and line 18 is not the run's; and line 27 is not the run's; and line 36 is not the run's; and line 45 is not the run's; and line 54 is not the run's; and $((la / 8 - 6)) more differences"
add "two lines changed, the line number after every 2nd line" \
  "sed '100s/.*/1.234567\\r/; 101s/.*/1.234567\\r/' a | awk '{ print } NR % 2 == 0 { printf \"%d\\r\\n\", NR }'" \
  "CHANGED seed 26176: every 3rd line is another line between the run's lines ($((la / 2)) of them); and line 149 is \"1.234567\" where the run wrote \"$changed\" (the run's line 100); and line 151 is \"1.234567\" where the run wrote \"$(sed -n 101p a | tr -d '\r')\" (the run's line 101)"
add "a line of the run missing, the line number after each line" \
  "sed 100d a | awk '{ print; printf \"%d\\r\\n\", NR }'" \
  "CHANGED seed 26176: every 2nd line is another line between the run's lines ($((la - 1)) of them); and the run's line 100 is missing"
add "the line number before each line" "awk '{ printf \"%d\\r\\n\", NR; print }' a" \
  "CHANGED seed 26176: every 2nd line from line 1 is another line between the run's lines ($la of them)"
add "the first 1000 lines, the line number after each" "head -n 1000 a | awk '{ print; printf \"%d\\r\\n\", NR }'" \
  "CHANGED seed 26176: every 2nd line is another line between the run's lines (1000 of them); and ends after the run's line 1000 of $la"
add "a line changed, the line number after each line" \
  "sed '100s/.*/1.234567\\r/' a | awk '{ print; printf \"%d\\r\\n\", NR }'" \
  "CHANGED seed 26176: every 2nd line is another line between the run's lines ($la of them); and line 199 is \"1.234567\" where the run wrote \"$changed\" (the run's line 100)"

for ((i = 0; i < ${#cases[@]}; i += 3)); do
  name=${cases[i]} make=${cases[i + 1]} want="f: ${cases[i + 2]}"
  eval "$make" >f
  status=0
  got=$("${emulator[@]}" "$checker" f | tr -d '\r') || status=$?
  want_status=1
  [[ $want == "f: UNKNOWN"* ]] && want_status=2
  [ "$status" = "$want_status" ] && [ "$got" = "$want" ] ||
    fail "$name ($make): status $status, verdict
$got
expected
$want"
done
# The JSON of a mixture names each run as data, as its words do.
{ head -n 100000 s101; head -n 100000 s202; head -n 100000 s303; } | LC_ALL=C sort -n >f
got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
runs = json.loads(sys.stdin.read())["mixed"]
print(" ".join("%d:%d:%d:%d" % (r["seed"], r["held"], r["run_line"], r["run_lines"]) for r in runs))') || true
want="101:100000:1:100000 202:100000:1:100000 303:100000:1:100000"
[ "$got" = "$want" ] || fail "the JSON of three runs' lines sorted together: mixed $got, expected $want"
# A sample of each of two runs (shuf -n 50000), shuffled together: both runs named, each as a
# sample with no more lines than the file holds of it.
sample="python3 -c 'import random, sys; l = sys.stdin.buffer.readlines(); sys.stdout.buffer.writelines(random.Random(int(sys.argv[1])).sample(l, 50000))'"
{ eval "$sample 1 <a"; eval "$sample 2 <b"; } | eval "$shuffled" >f
got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
runs = json.loads(sys.stdin.read())["mixed"]
print(" ".join("%d:%s:%s" % (r["seed"], r["sample"], 0 < r["held"] <= 50000) for r in runs))') || true
want="1234:True:True 26176:True:True"
[ "$got" = "$want" ] || fail "samples of two runs shuffled together: mixed $got, expected $want"

# Two whole runs' lines sorted together: both runs in "mixed", as a mixture's are, lower seed first.
cat a b | LC_ALL=C sort -n >f
got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
runs = json.loads(sys.stdin.read())["mixed"]
print(" ".join("%d:%d:%d:%d" % (r["seed"], r["held"], r["run_line"], r["run_lines"]) for r in runs))') || true
want="1234:$lb:1:$lb 26176:$la:1:$la"
[ "$got" = "$want" ] || fail "the JSON of two whole runs sorted together: mixed $got, expected $want"
# A run's first 150000 lines shuffled after seven of its lines every 5th: the stretch at the step
# holds 7 of the file's lines, the run's counts all but none of them, so the counts tell it.
{ awk 'NR >= 1000 && NR <= 1030 && NR % 5 == 0' a; head -n 150000 a | eval "$shuffle"; } >f
got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
j = json.loads(sys.stdin.read())
p = j["pieces"][0]
print("%d:%s:%s" % (j["seed"], p["map"], p["held"] >= 150000))') || true
want="26176:any order:True"
[ "$got" = "$want" ] || fail "a few lines at a step before a shuffled part of the run: $got, expected $want"
# The JSON's form of a file folded, and of fields: what the words name, as data. Each case: a
# name, the command that makes the file, and the form's folded, field, separator and between.
forms=(
  "fold -w 5" "fold -w 5 a" "5 0 None 0"
  "numbered, comma" "awk '{ print NR \",\" \$0 }' a" "0 2 , 0"
  "pasted, tab" "paste a b" "0 1 \t 0"
  "a number after every 2nd line" "awk '{ print } NR % 2 == 0 { print NR }' a" "0 0 None 3"
)
for ((i = 0; i < ${#forms[@]}; i += 3)); do
  eval "${forms[i + 1]}" >f
  got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
f = json.loads(sys.stdin.read())["form"]
print(f["folded"], f["field"], repr(f["separator"]).strip("\x27"), f["between"])') || true
  [ "$got" = "${forms[i + 2]}" ] || fail "the JSON form of ${forms[i]}: $got, expected ${forms[i + 2]}"
done
# Samples of 10000 to 20000 lines of each of several runs (random.sample, one line in 30 to
# one in 15), joined, then shuffled or sorted: each run named as a sample, with no more lines than
# the file holds of it, the lower seed first; samples of 1000 lines of two runs are too few to
# tell from chance, and name none. Each case: the runs' files and the lines sampled of each, how
# the joined samples are put in order, and the seeds named ("none": UNKNOWN).
samples=(
  "a b" 10000 shuffle "1234 26176"
  "b s40000" 10000 shuffle "1234 40000"
  "b s40000 s101" 15000 shuffle "101 1234 40000"
  "s5 s777 s40000" 20000 sort "5 777 40000"
  "a b" 1000 shuffle none
)
for ((i = 0; i < ${#samples[@]}; i += 4)); do
  n=${samples[i + 1]} k=0
  for r in ${samples[i]}; do
    k=$((k + 1))
    python3 -c 'import random, sys
l = sys.stdin.buffer.readlines()
sys.stdout.buffer.writelines(random.Random(int(sys.argv[2])).sample(l, int(sys.argv[1])))' "$n" "$((n + k))" <"$r"
  done >g
  if [ "${samples[i + 2]}" = sort ]; then LC_ALL=C sort -n g >f; else eval "$shuffled" <g >f; fi
  got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
j = json.loads(sys.stdin.read())
runs = j.get("mixed") or []
if j["verdict"] == "UNKNOWN" and not runs:
    print("none")
else:
    ok = all(r["sample"] and 0 < r["held"] <= int(sys.argv[1]) for r in runs)
    print(" ".join(str(r["seed"]) for r in runs) + ("" if ok else " (held or sample wrong)"))' "$n") || true
  [ "$got" = "${samples[i + 3]}" ] ||
    fail "samples of $n lines of ${samples[i]}, ${samples[i + 2]}: named $got, expected ${samples[i + 3]}"
done
# Seed 5's first 60000 lines and a's lines 1000 to 61000, sorted together, with every 50th line
# dropped or not: the two runs that made them are named, each from its own lines, not a run
# that holds them alike. Dropped, seed 5's line 60000 (line 60000) and a's line 60999 (line
# 60000 + 60999 - 999) are lost, and one line past a lost one, or before seed 5's first line,
# is not beyond chance: the span may end a line short there. The runs alike are those that
# start within a run's length before each span: 11 others for seed 5's, 4 for a's
# (tests/runs_alike.py 5 2 59999, and 26176 1000 61000, from the generator's step alone); a
# span from a run's first line is that run's alone.
for drop in 50 0; do
  { head -n 60000 s5; sed -n 1000,61000p a; } | awk -v k=$drop 'k == 0 || NR % k != 0' |
    LC_ALL=C sort -n >f
  got=$("${emulator[@]}" "$checker" --json f | tr -d '\r' | python3 -c '
import json, sys
runs = json.loads(sys.stdin.read())["mixed"]
print(" ".join("%d:%d:%d:%d" % (r["seed"], r["run_line"], r["run_line"] + r["run_lines"] - 1, r["alike"]) for r in runs))') || true
  if [ $drop = 0 ]; then
    want="5:1:60000:0 26176:1000:61000:4"
  else
    want="5:(1:59999:0|2:59999:11) 26176:1000:(60998|61000):4"
  fi
  [[ $got =~ ^$want$ ]] || fail "seed 5's and a's lines sorted together, every ${drop}th dropped: mixed $got, expected $want"
done
[ "$failures" = 0 ]
