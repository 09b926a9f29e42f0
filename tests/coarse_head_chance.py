#!/usr/bin/env python3
"""Whether a run's least values rounded to 2 decimals (sort -n | head -n N of the run's values
at 2 decimals, as a spreadsheet saves them) tell the run beyond chance at all, by the rule for
coarse values in any order (tests/chance_bounds.py, coarse counts): the bins are the ranges of
draws the file's values fit, the first and the last taken as cut, and a run of random draws
comes as near as the file's own run (no difference) in fewer than one file in 64 10^6 for the
best of the 65536 seeds in each of two forms where coarse_counts_boundary is 0 or more.

The least values fit some 350 draws a bin near 1 (a run has some 3270 lines of each), so only
their bins in the middle, each within a few tens of lines of its mean, say anything: seed
26176's 20446 least values (7 bins) are within chance, 20447 (8 bins) beyond it, with none of
its lines different. Slow (Decimal sums over every Poisson term of each bin): some 20 s a row.

Usage: coarse_head_chance.py LINES SEED N...   (LINES: tests/data/lines.txt)
"""
import os
import sys
from collections import Counter
from decimal import ROUND_HALF_UP, Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chance_bounds  # noqa: E402


def main():
    table = open(sys.argv[1], encoding="ascii").read().split("\n")[:32767]
    seed, sizes = int(sys.argv[2]), [int(a) for a in sys.argv[3:]]
    bin_of = [str(Decimal(t).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)) for t in table]
    width = Counter(bin_of)
    order = [b for i, b in enumerate(bin_of) if i == 0 or bin_of[i - 1] != b]
    state, draws = seed, []
    for _ in range(300000):  # the generator's published step, as expected_file.py
        state = (state * 22695477 + 1) & 0xFFFFFFFF
        if (state >> 16) & 0x7FFF:
            draws.append((state >> 16) & 0x7FFF)
    draws.sort()
    for n in sizes:
        held = Counter(bin_of[k - 1] for k in draws[:n])
        bins = [(width[b], held[b]) for b in order if held[b] > 0]
        most = chance_bounds.coarse_counts_boundary(bins)
        verdict = f"beyond chance with {most} differences or fewer" if most >= 0 else "within chance"
        print(f"seed {seed}, its {n} least values at 2 decimals, {len(bins)} bins: {verdict}")


if __name__ == "__main__":
    main()
