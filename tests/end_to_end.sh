#!/usr/bin/env bash
# The built powerlaw, run on its own target (through EMULATOR, such as qemu or wine) in a fresh
# directory, writes byte for byte the file of the second it ran in. The clock cannot be held
# from outside under every emulator, so the run is repeated until it starts and ends within
# one second of the host's clock, whose low 16 bits are then the seed (or those of the second
# before, which a coarse clock may still show).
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
# A text-mode stream would turn each line end into CR CR LF: name that plainly.
if grep -q $'\r\r' r.txt; then fail "r.txt has CR CR LF line ends (written in text mode)"; fi
# The C library's time() may read a coarse clock that lags the one date reads by up to a tick,
# so a run just after a second began may still see the second before.
for second in "$before" $((before - 1)); do
  seed=$((second % 65536))
  python3 "$here/expected_file.py" "$lines" "$seed" >expected.txt
  cmp -s r.txt expected.txt && break
done
cmp r.txt expected.txt || fail "r.txt is the file of neither second $before nor the one before ($(stat -c %s r.txt) bytes)"
echo "end to end: r.txt is the $(stat -c %s r.txt)-byte file of seed $seed"
