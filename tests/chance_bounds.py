#!/usr/bin/env python3
"""The pieces one run must write lines of to be more than chance, worked out in 60-digit
decimal arithmetic: for a file of P pieces of D places in all, the least m for which
65536 P(X >= m) < 10^-6, X a Poisson count of mean (P (N - 1) + D) / 2^31, N = 300000.
Prints the rows that tests/seed_search_test.cpp (PiecesNeeded) and tests/check_test.cpp (the
pieces of several runs) expect, with the points where m steps up; and likewise for short
stretches together (TogetherNeeded): with n distinct places, the least m for which
n C(n - 1, m - 1) (N / 2^31)^(m - 1) < 10^-6, in exact rational arithmetic. And the runs that
write any two lines of the table in a row, on average: 65536 runs of N pairs over 32767^2 pairs,
which tests/check_test.cpp (TwoLineFile) and tests/wording_test.cpp expect as "about 18". And
the differences from coarse values' counts in bins that beat chance (coarse_counts_boundary),
which tests/any_order_test.cpp (CoarseCountsBeatChance) expects."""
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


COARSE_S = [Decimal(1) / 64, Decimal(1) / 32, Decimal(1) / 16, Decimal(1) / 8, Decimal("0.25"),
            Decimal("0.5"), Decimal(1), Decimal(2), Decimal(4)]


def coarse_counts_boundary(bins, forms=2):
    """For coarse values counted in bins (draws, lines), in the order of their values: the most
    differences a run may have from them and beat chance, by Chernoff's bound over the s above:
    the largest a with 65536 10^6 forms e^(s a) prod_b E e^(-s Y_b) < 1 for some s, Y_b =
    |c_b - X_b| ((c_b - X_b)^+ in the first and last bins), X_b Poisson of mean draws N / 32768,
    each E summed over every term in 60-digit decimal arithmetic."""
    log_factor = [Decimal(0)] * len(COARSE_S)
    for n, (draws, c) in enumerate(bins):
        lam = Decimal(draws) * N / 32768
        one_sided = n == 0 or n == len(bins) - 1
        sums = [Decimal(0)] * len(COARSE_S)
        p, kept = (-lam).exp(), Decimal(0)
        for j in range(int(lam + 60 * lam.sqrt() + 200)):
            y = max(0, c - j) if one_sided else abs(c - j)
            for i, s in enumerate(COARSE_S):
                sums[i] += p * (-s * y).exp()
            kept += p
            p = p * lam / (j + 1)
        for i in range(len(COARSE_S)):
            log_factor[i] += min(Decimal(0), (sums[i] + max(Decimal(0), 1 - kept)).ln())
    odds = (Decimal(SEEDS) * 10**6 * forms).ln()
    a = -1
    while any(s * (a + 1) + f + odds < 0 for s, f in zip(COARSE_S, log_factor)):
        a += 1
    return a


if __name__ == "__main__":
    pair = runs_per_pair()
    print(f"runs that write a pair in a row: {float(pair):.4f}, about {round(pair)}")
    for width in (4, 36, 364, 3641):
        print(f"coarse: lines of {width} draws: {coarse_lines(width)} past the first")
    # Coarse counts in any order: 16 and 40 bins of 4 draws, as at 2 decimals near 10, each
    # with a run's 37 lines of them; and the top 3 bins of a file at 1 decimal, which no count
    # of so few bins tells.
    for name, bins in [("16 bins of 4 draws, 37 lines each", [(4, 37)] * 16),
                       ("40 bins of 4 draws, 37 lines each", [(4, 37)] * 40),
                       ("bins of 18, 37 and 38 draws, 165, 339 and 348 lines",
                        [(18, 165), (37, 339), (38, 348)])]:
        print(f"coarse counts: {name}: at most {coarse_counts_boundary(bins)} differences")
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
