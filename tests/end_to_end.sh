#!/usr/bin/env bash
# The built powerlaw, run on its own target (through EMULATOR, such as qemu or wine) in a fresh
# directory, writes byte for byte the file of the second it ran in. The clock cannot be held
# from outside under every emulator, so the run is repeated until it starts and ends within
# one second of the host's clock, whose low 16 bits are then the seed.
# Usage: end_to_end.sh LINES POWERLAW [EMULATOR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lines=$1 powerlaw=$2
shift 2
. "$here/in_work_dir.sh"

for try in $(seq 20); do
  rm -f r.txt
  before=$(date +%s)
  status=0
  "$@" "$powerlaw" >stdout 2>stderr || status=$?
  after=$(date +%s)
  [ "$status" = 0 ] || fail "powerlaw exited with $status: $(cat stderr)"
  [ "$before" = "$after" ] && break
  echo "try $try spanned seconds $before to $after; again"
done
[ "$before" = "$after" ] || fail "no run fitted within one second"
[ ! -s stdout ] || fail "powerlaw wrote to stdout: $(head -c 200 stdout)"
seed=$((before % 65536))
python3 "$here/expected_file.py" "$lines" "$seed" >expected.txt
# A text-mode stream would turn each line end into CR CR LF: name that plainly.
if grep -q $'\r\r' r.txt; then fail "r.txt has CR CR LF line ends (written in text mode)"; fi
cmp r.txt expected.txt || fail "r.txt differs from the file of seed $seed ($(stat -c %s r.txt) bytes, expected $(stat -c %s expected.txt))"
echo "end to end: r.txt is the $(stat -c %s r.txt)-byte file of seed $seed"
