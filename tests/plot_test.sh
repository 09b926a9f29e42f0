#!/usr/bin/env bash
# plot-samples on a real run's r.txt makes an 800 x 600 PNG and prints the exponent fitted
# to the samples, the value worked out apart by fit_exponent.py; a missing file or one with no
# samples gives a clear error and a non-zero status.
# Usage: plot_test.sh LINES POWERLAW PLOT_SAMPLES [EMULATOR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lines=$1 powerlaw=$2 plot=$3
shift 3
. "$here/in_work_dir.sh"

"$@" "$powerlaw"
"$plot" || fail "plot-samples failed on a real r.txt"
# A PNG starts with its 8-byte signature, then the IHDR chunk: width and height, big-endian.
[ "$(od -An -tx1 -N8 r.png | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "r.png is not a PNG"
size=$(od -An -tu1 -j16 -N8 r.png | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
[ "$size" = 800x600 ] || fail "r.png is $size, not 800x600"

# The held-clock run's file (seed 26176): the fitted exponent and its error, as printed to four
# places, are those of the independent fit.
python3 "$here/expected_file.py" "$lines" 26176 >held.txt
said=$("$plot" held.txt held.png) || fail "plot-samples failed on held.txt"
read -r a e n < <(python3 "$here/fit_exponent.py" held.txt)
expected=$(printf 'fitted exponent %.4f ± %.4f (maximum likelihood, %d samples)' "$a" "$e" "$n")
[ "$said" = "$expected" ] || fail "plot-samples said '$said', expected '$expected'"

for a in --help -h; do
  usage=$("$plot" "$a") && [[ $usage == "usage: plot-samples"* ]] || fail "plot-samples $a gave no usage"
done
[ ! -e --help ] || fail "--help was taken for a file name"

mkdir out
"$plot" r.txt "out/picture of r.png" && [ -s "out/picture of r.png" ] ||
  fail "plot-samples did not write a PNG given by name"

expect_error() { # FILE MESSAGE
  if "$plot" "$1" none.png 2>err; then fail "plot-samples $1 succeeded"; fi
  grep -qF "$2" err || fail "plot-samples $1 said: $(cat err)"
  [ ! -e none.png ] || fail "plot-samples $1 wrote a PNG"
}
expect_error missing.txt "plot-samples: cannot read missing.txt: No such file"
: >empty.txt
expect_error empty.txt "plot-samples: empty.txt holds no samples"
printf 'x\r\n\r\n0.5\r\n' >junk.txt
expect_error junk.txt "plot-samples: junk.txt holds no samples"
echo "plot-samples: all checks passed"
