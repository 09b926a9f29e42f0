#!/usr/bin/env bash
# Makes into DIR the files that the page's tests judge with the module and with the native
# program alike: the tests' own files (tests/data, the fuzz corpus), and files made from runs by
# the edits that the README and docs/checker.md show, each by the tool they name. Some have
# names that the verdict must quote, and one has a modification time the verdict turns into
# the run's start.
# Usage: make_files.sh DIR CHECKER TOP
set -euo pipefail
dir=$1 checker=$2 top=$3
mkdir -p "$dir"
cd "$dir"
cp "$top"/tests/data/lines.txt "$top"/tests/data/make_lines.py "$top"/tests/fuzz/corpus/*.txt .
"$checker" --print 26176 --output r.txt
"$checker" --print 4242 --output other.txt
touch -d '2026-12-22 12:00:00 UTC' r.txt
touch -d '1969-07-20 20:17:40 UTC' other.txt
tr -d '\r' <r.txt >copy.txt
head -c 1000 r.txt >cut.txt
tail -n 100 r.txt >end.txt
sed '777d; 5000s/1/2/' r.txt >changed.txt
printf 'hello\r\n' >notes.txt
sed 's/\./,/' r.txt >comma.txt
sed -E 's/0+\r$/\r/; s/\.\r$/\r/' r.txt >zeros.txt
sort -n r.txt | sed 1d >sorted.txt
tac r.txt >reversed.txt
shuf --random-source=r.txt r.txt >shuffled.txt
awk 'NR % 10 == 0' r.txt >tenth.txt
cat r.txt other.txt >joined.txt
{ head -n 5000 r.txt; sed -n '1000,9000p' other.txt; tail -n 3000 r.txt; } >pieces.txt
python3 "$top"/tests/make_forms.py 2dp <r.txt >dp2.txt
python3 "$top"/tests/make_forms.py utf16le <r.txt >utf16.txt
python3 "$top"/tests/make_forms.py quoted <r.txt >quoted.txt
sed -n '150000,150040p' r.txt >middle.txt
head -n 1 r.txt >one-line.txt
: >empty.txt
head -c 65536 /dev/zero >zeros.bin
cp cut.txt 'a name with spaces.txt'
cp end.txt "$(printf 'tab\there.txt')"
cp changed.txt 'ünïcödé.txt'
cp notes.txt "it's.txt"
