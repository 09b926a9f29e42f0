#!/usr/bin/env python3
"""The least span of a run's lines that a mixture of runs in any order counts, worked out in
60-digit decimal arithmetic: for a file that holds each of the 32767 values of the table c
times, the least L for which 2 P(X <= c)^32767 <= 1 / (65536 N 8 10^6), X a Poisson count of
mean L / 32767, N = 300000: L lines of a run of random draws are L balls in 32767 bins, the
event that every bin holds c or fewer is one that fewer balls make likelier, so its chance is at
most twice the Poisson one; the bound is over every seed, every first line of its run and each
of the 8 runs a mixture may add. Prints the rows that tests/mixture_test.cpp (LeastMixedSpan)
expects, c and L, with the product just above and at L."""
from decimal import Decimal, getcontext

getcontext().prec = 60
N, SEEDS, VALUES, RUNS, ODDS = 300000, 65536, 32767, 8, 10**6
ALLOWED = Decimal(1) / (2 * SEEDS * N * RUNS * ODDS)


def chance(lines, c):
    mean = Decimal(lines) / VALUES
    term, cdf = (-mean).exp(), Decimal(0)
    for j in range(c + 1):
        cdf += term
        term = term * mean / (j + 1)
    return cdf**VALUES


def least(c):
    if chance(N, c) > ALLOWED:
        return N + 1
    lo, hi = 1, N
    while lo < hi:
        mid = (lo + hi) // 2
        if chance(mid, c) <= ALLOWED:
            hi = mid
        else:
            lo = mid + 1
    return lo


if __name__ == "__main__":
    for c in (0, 1, 2, 3, 5, 64):
        L = least(c)
        print(f"c = {c}: L = {L}", end="")
        if L <= N:
            print(f"  (P^32767 at L - 1: {float(chance(L - 1, c)):.4g}, at L: "
                  f"{float(chance(L, c)):.4g}, allowed {float(ALLOWED):.4g})")
        else:
            print("  (no span of a run's length is beyond chance)")
