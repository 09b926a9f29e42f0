#!/usr/bin/env python3
"""The lines a stretch of every k-th line must have to count, in exact integer arithmetic: the
least m for which (T * 15 + 2 * F) * 2 / 32767^(m - 2) <= 1 / (4 * 10^6), the steps' share
of the budget (16 parts of 64 of one in a million, tests/chance_bounds.py), for a file of T
lines that tell their draw (each a place a stretch may start at, at each of the 15 steps 2 to
16 tried, and two places at each of the F far steps from 17 to K, K = 2 * 300000 // T within
1000 to 75000: F is 984 for a file of 600 lines or more; a pair of lines fits about two states,
each further line one in 32767). Prints the figures that tests/lag_test.cpp (ChanceRule,
LinesNeededAtTheBound) expects for its files of 1000 lines of no run and m of one, and the file
sizes at which m steps up."""

ODDS = 4 * 10**6


def far_steps(telling):
    return min(max(2 * 300000 // max(telling, 1), 1000), 300000 // 4) - 16


def needed(telling):
    m = 3
    while (telling * 15 + 2 * far_steps(telling)) * 2 * ODDS > 32767 ** (m - 2):
        m += 1
    return m


for stretch in (4, 5):
    print(f"1000 other lines and {stretch} at a step: {needed(1000 + stretch)} needed")
# m is 5 from a file of one line (the two places at each far step alone need it) up to where
# it steps up to 6.
top = 1
while needed(top * 2) == 5:
    top *= 2
low, high = top, top * 2
while high - low > 1:
    mid = (low + high) // 2
    low, high = (mid, high) if needed(mid) == 5 else (low, mid)
print(f"m is {needed(1)} for 1 to {low} lines, {needed(high)} from {high}")
