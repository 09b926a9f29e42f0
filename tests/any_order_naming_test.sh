#!/usr/bin/env bash
# Parts of runs in any order, each made here from a run's file (expected_file.py) by head, tail
# or sed, in one of its forms (make_forms.py), then shuffled or sorted, or a sample of its lines
# from all through it (shuf -n): the seed named is the one whose run made the file, or, for a span from a run's middle, one whose run holds every
# line of it as the run that made it does, with that run listed alike. The file's lines are all
# the run's, so the seed named holds all of them.
# Usage: any_order_naming_test.sh LINES POWERLAW_CHECK [EMULATOR...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lines=$1 checker=$2
shift 2
emulator=("$@")
. "$here/in_work_dir.sh"
failures=0

# seed, span (head, tail, or mid: the lines from (300000 - n) / 2 on; or sample: n lines drawn
# from all through the run by Python's random.sample, seeded with the order field), n, form,
# order
cases=(
  "26176 head 100000 full shuf"
  "26176 head 200000 full sort"
  "26176 tail 285000 2dp shuf"
  "31337 tail 100000 full shuf"
  "31337 head 30000 2dp shuf"
  "31337 tail 200000 1dp shuf"
  "50000 head 290000 full sort"
  "50000 head 290000 2dp sort"
  "26176 mid 200000 full shuf"
  "1 tail 200000 full sort"
  "46710 sample 97563 full 39"
  "26176 head 27 full sort"
  "26176 head 1000 full sort"
  "1234 tail 30000 full sort"
  "26176 mid 10000 full sort"
  "26176 sample 10000 full 3"
  "31337 sample 20000 full 2"
  "777 sample 15000 full 2"
)
declare -A made
for c in "${cases[@]}"; do
  read -r seed span n form order <<<"$c"
  if [ -z "${made[$seed]:-}" ]; then
    python3 "$here/expected_file.py" "$lines" "$seed" >"r$seed.full"
    for f in 2dp 1dp; do python3 "$here/make_forms.py" $f <"r$seed.full" >"r$seed.$f"; done
    made[$seed]=1
  fi
  case $span in
    head) cut=(head -n "$n") ;;
    tail) cut=(tail -n "$n") ;;
    mid) from=$(((300000 - n) / 2)) && cut=(sed -n "$from,$((from + n - 1))p") ;;
    sample) cut=(python3 -c 'import random, sys
lines = sys.stdin.buffer.read().split(b"\n")[:-1]
sample = random.Random(int(sys.argv[2])).sample(lines, int(sys.argv[1]))
sys.stdout.buffer.write(b"".join(x + b"\n" for x in sample))' "$n" "$order") ;;
  esac
  if [ "$span" = sample ]; then
    "${cut[@]}" <"r$seed.$form" >file
  elif [ "$order" = shuf ]; then
    "${cut[@]}" "r$seed.$form" | shuf --random-source=<(yes "$seed") >file
  else
    "${cut[@]}" "r$seed.$form" | sort -n >file
  fi
  "${emulator[@]}" "$checker" --json file >verdict.json || true
  if ! python3 - "$seed" "$span" "$n" verdict.json <<'PY'; then
import json, sys
seed, span, n = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
v = json.load(open(sys.argv[4]))
alike = {x["seed"]: x["lines"] for x in v.get("alike") or []}
ok = v["verdict"] == "CHANGED" and alike.get(v["seed"]) == n
if span == "mid":
    ok = ok and alike.get(seed) == n  # the run that made it is listed, holding as many
else:
    ok = ok and v["seed"] == seed
sys.exit(0 if ok else 1)
PY
    echo "FAIL: $c: seed $seed's lines, all $n held: $(head -c 300 verdict.json)" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures of ${#cases[@]} cases failed" >&2; exit 1; }
echo "all ${#cases[@]} cases pass"
