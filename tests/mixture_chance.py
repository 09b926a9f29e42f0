#!/usr/bin/env python3
"""The least span of a run's lines that a mixture of runs in any order counts, worked out in
60-digit decimal arithmetic, for a file that holds each of the 32767 values of the table c times.

L lines of a run of random draws are L balls in 32767 bins, X_v of value v. That they lack at most
8 of the file's lines, the sum over v of Y_v = max(0, X_v - c) at most 8, is an event that fewer
balls make likelier, so its chance is at most twice that with independent Poisson X_v of mean
L / 32767; by Chernoff's bound, at most 2 e^(8 s) (E e^(-s Y))^32767 for any s > 0, the least
over s = 1, 2, 3, 4, 6, 8, 12, 16, 24, 32. L is the least span for which that is at most
1 / (65536 N 8 128 10^6), N = 300000: over every seed, every first line of its run and each of
the 8 runs a mixture may add, at half its share of the budget for chance (1 part of 64 of one in
a million, tests/chance_bounds.py). Prints the rows that tests/mixture_test.cpp (LeastMixedSpan)
expects, c and L, with the bound at L - 1 and at L.

A quarter is the ends' (EndLines): a part's n lines past a run's first or last line, h of
them held by counts that hold a share q = k / 32767 of the values, are said to be the file's
only where P(Bin(n, q) >= h) <= 1 / (256 10^6 96): 96 such tests at most in a file, each of 8
parts' two ends once at the nearest run's end within it and once where it is cut back to what
the counts tell, and 64 ends tried outward. Worked out
in exact fractions; prints the rows n, k and the least such h (n + 1 where there is none)."""
from decimal import Decimal, getcontext
from fractions import Fraction
from math import comb

getcontext().prec = 60
N, SEEDS, VALUES, RUNS, ODDS, LOST = 300000, 65536, 32767, 8, 128 * 10**6, 8
END_TESTS = 4 * RUNS + 8 * RUNS
ALLOWED = Decimal(1) / (SEEDS * N * RUNS * ODDS)
TRIED = (1, 2, 3, 4, 6, 8, 12, 16, 24, 32)


def bound(lines, c):
    """2 e^(8 s) (E e^(-s Y))^32767 at the best s: the sum over j of P(X = j) e^(-s max(0, j - c))
    for the Poisson X, to j = c + 400, past which the terms are below 10^-300."""
    mean = Decimal(lines) / VALUES
    p = [(-mean).exp()]
    for j in range(1, c + 400):
        p.append(p[-1] * mean / j)
    best = None
    for s in TRIED:
        e = Decimal(-s).exp()
        expect = sum(p[: c + 1]) + sum(p[j] * e ** (j - c) for j in range(c + 1, len(p)))
        b = 2 * Decimal(s * LOST).exp() * expect**VALUES
        best = b if best is None else min(best, b)
    return best


def least(c):
    if bound(N, c) > ALLOWED:
        return N + 1
    lo, hi = 1, N
    while lo < hi:
        mid = (lo + hi) // 2
        if bound(mid, c) <= ALLOWED:
            hi = mid
        else:
            lo = mid + 1
    return lo


def tail(n, h, q):
    """P(Bin(n, q) >= h), exactly."""
    return sum(comb(n, j) * q**j * (1 - q) ** (n - j) for j in range(h, n + 1))


def least_held(n, k):
    """The least h whose tail is within the ends' quarter, n + 1 where none is."""
    q, allowed = Fraction(k, VALUES), Fraction(1, 2 * ODDS * END_TESTS)
    h = n + 1
    while h > 1 and tail(n, h - 1, q) <= allowed:
        h -= 1
    return h


if __name__ == "__main__":
    for n, k in ((1, 1), (3, 8), (8, 16384), (40, 20480), (100, 16384), (30, 4096), (2000, 32256)):
        h = least_held(n, k)
        print(f"n = {n}, k = {k}: least held {h}", end="")
        if h <= n:
            print(f"  (tail at h: {float(tail(n, h, Fraction(k, VALUES))):.4g}, at h - 1: "
                  f"{float(tail(n, h - 1, Fraction(k, VALUES))):.4g})")
        else:
            print("  (none)")
    for c in (0, 1, 2, 3, 5, 64):
        L = least(c)
        print(f"c = {c}: L = {L}", end="")
        if L <= N:
            print(f"  (bound at L - 1: {float(bound(L - 1, c)):.4g}, at L: "
                  f"{float(bound(L, c)):.4g}, allowed {float(ALLOWED):.4g})")
        else:
            print("  (no span of a run's length is beyond chance)")
