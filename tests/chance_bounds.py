#!/usr/bin/env python3
"""The pieces one run must write lines of to be more than chance, worked out in 60-digit
decimal arithmetic: for a file of P pieces of D places in all, the least m for which
65536 P(X >= m) < 10^-6, X a Poisson count of mean (P (N - 1) + D) / 2^31, N = 300000.
Prints the rows that tests/seed_search_test.cpp (PiecesNeeded) and tests/check_test.cpp (the
pieces of several runs) expect, with the points where m steps up; and likewise for short
stretches together (TogetherNeeded): with n distinct places, the least m for which
n C(n - 1, m - 1) (N / 2^31)^(m - 1) < 10^-6, in exact rational arithmetic. And the runs that
write any two lines of the table in a row, on average: 65536 runs of N pairs over 32767^2 pairs,
which tests/check_test.cpp (TwoLineFile) and tests/wording_test.cpp expect as "about 18"."""
from fractions import Fraction
from math import comb
from decimal import Decimal, getcontext

getcontext().prec = 60
N, CYCLE, SEEDS = 300000, 2**31, 65536


def needed(pieces, draws):
    mean = (Decimal(pieces) * (N - 1) + Decimal(draws)) / CYCLE
    terms = [(-mean).exp()]
    for j in range(1, int(mean) + 400):
        terms.append(terms[-1] * mean / j)
    tail, m = Decimal(0), len(terms)
    while m > 0 and SEEDS * (tail + terms[m - 1]) < Decimal("1e-6"):
        m -= 1
        tail += terms[m]
    return m


def together(n):
    q = Fraction(N, CYCLE)
    for m in range(1, n + 1):
        if n * comb(n - 1, m - 1) * q ** (m - 1) < Fraction(1, 10**6):
            return m
    return n + 1


def runs_per_pair():
    """The runs that write a given pair of the table's lines in a row, on average, exactly."""
    return Fraction(SEEDS * N, 32767**2)


def coarse_lines(width, states=2 * 2**26 + 15 * 2**21):
    """The further lines of `width` draws each that a stretch of coarse values needs, past the
    line whose states were tried (2^26 in each of two forms, and 2^21 at each of 15 steps): the least L with states * (width / 32767)^L < 10^-6."""
    lines = 1
    while states * Fraction(width, 32767) ** lines >= Fraction(1, 10**6):
        lines += 1
    return lines


if __name__ == "__main__":
    pair = runs_per_pair()
    print(f"runs that write a pair in a row: {float(pair):.4f}, about {round(pair)}")
    for width in (4, 36, 364, 3641):
        print(f"coarse: lines of {width} draws: {coarse_lines(width)} past the first")
    last = together(1)
    for n in range(2, 3000):
        m = together(n)
        if m != last:
            print(f"together: {n - 1} places: {last}; {n} places: {m}")
            last = m
    for pieces, draws in [(1, 6), (2, 12), (20, 120), (50000, 300000)]:
        print(f"{pieces} pieces, {draws} places: {needed(pieces, draws)}")
    # The counts of six-place pieces at which m steps up, and the count before each.
    last = needed(1, 6)
    for p in range(2, 60000):
        m = needed(p, 6 * p)
        if m != last:
            print(f"{p - 1} pieces: {last}; {p} pieces: {m}")
            last = m
        if p > 200:
            break
