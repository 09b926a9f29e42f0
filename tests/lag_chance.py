#!/usr/bin/env python3
"""The lines a stretch of every k-th line must have to count, in exact integer arithmetic: the
least m for which T * 15 * 2 / 32767^(m - 2) <= 10^-6, for a file of T lines that tell their
draw (each a place a stretch may start at, at each of the 15 steps 2 to 16 tried; a pair of
lines fits about two states, each further line one in 32767). Prints the figures that
tests/lag_test.cpp (ChanceRule) expects for its files of 1000 lines of no run and m of one."""


def needed(telling):
    m = 3
    while telling * 15 * 2 * 10**6 > 32767 ** (m - 2):
        m += 1
    return m


for stretch in (4, 5):
    print(f"1000 other lines and {stretch} at a step: {needed(1000 + stretch)} needed")
