#!/usr/bin/env python3
"""Every boundary of the checker's chance rules, worked out from the one budget in exact
arithmetic (integers and fractions; the Poisson tails in 60-digit decimals), as
docs/checker.md states the rules. The budget is one file in a million; each way has a share of
it, `parts` of 64, and may be wrong by chance in one in 64 * 10^6 / parts files. Prints the
figures that the tests expect, each rule's boundary with the values just below and just above:

  stretches    a stretch in a row: the least m with tries * 2 * odds <= 32767^(m - 2)
               (tests/seed_search_test.cpp NeededLines, tests/check_test.cpp
               AStretchAtTheBoundOfItsLength); the whole file is one place
  ends         a file of a few lines at a seed's first or last lines: the least m with
               2 * 65536 * odds <= 32767^m (tests/check_test.cpp TwoLineFile, ThreeLineFile)
  together     short stretches together: the least m with
               n C(n - 1, m - 1) (N / 2^31)^(m - 1) < 1 / odds (TogetherNeeded)
  pieces       pieces of several runs: the least m with 65536 P(X >= m) < 1 / odds, X Poisson
               of mean (P (N - 1) + D) / 2^31 (PiecesNeeded, PiecesOfSeveralRunsAtTheChanceBound)
  steps        every k-th line: the stretch rule over T * 15 + 2 * 984 tries
               (tests/lag_test.cpp; tests/lag_chance.py gives the files' figures)
  coarse       coarse values: the least L with S (w / 32767)^L < 1 / odds, S = 2 * 2^26 +
               15 * 2^21 the states tried (2^26 in each of two forms in a row, 2^21 at each
               of 15 steps) (tests/coarse_search_test.cpp CoarseBeatsChance)
  coarse counts  coarse values in any order: the most differences a run's counts in the
               file's ranges of draws may have and beat chance, by Chernoff's bound
               (tests/any_order_test.cpp CoarseCountsBeatChance)
  coarse part  the same for a part of a run, its first or its last L lines (L the file's):
               means of draws L / 32767, over the 65536 runs at two ends each
  counts       the counts in any order: g = ln(65536 odds) in Bernstein's bound, and
               g = ln(odds) for runs told apart by their counts
  alike        seeds alike on the rest of the file: g = ln(32 odds), the margin sqrt(2 n g)
  pair         the runs that write any two lines of the table in a row, on average: 65536 runs
               of N pairs over 32767^2 pairs, "about 18" (TwoLineFile, wording_test.cpp)
  span         a span of the cycle's lines in any order: a window of the file's n lines at any
               of the 2^31 places holds min(c, X) of each value's c lines, X Poisson of mean
               n / 32767 (twice the chance at most), by Bernstein's bound with
               g = ln(2 2^31 odds); the least n of distinct values that a span of them beats
               chance in (tests/any_order_test.cpp SpanBeatsChance)
"""
from decimal import Decimal, getcontext
from fractions import Fraction
from math import comb, log

getcontext().prec = 60
N, CYCLE, SEEDS, TABLE = 300000, 2**31, 65536, 32767
ODDS, PARTS = 10**6, 64
SHARES = {  # each way's parts of the budget
    "stretches": 16,
    "steps": 16,
    "together": 8,
    "pieces": 8,
    "coarse": 2,
    "coarse counts": 1,
    "coarse part": 1,
    "counts": 4,
    "counts apart": 2,
    "ends": 1,
    "alike": 2,
    "reversed": 1,
    "mixture": 1,
    "span": 1,
}
assert sum(SHARES.values()) == PARTS


def odds(way):
    assert ODDS * PARTS % SHARES[way] == 0
    return ODDS * PARTS // SHARES[way]


odds_of = odds  # for a function whose own name for the log of the odds is `odds`


def stretch_needed(tries, way="stretches"):
    m = 3
    while tries * 2 * odds(way) > TABLE ** (m - 2):
        m += 1
    return m


def most_tries(m, way="stretches"):
    """The most tries at which a stretch of m lines still counts."""
    return TABLE ** (m - 2) // (2 * odds(way))


def end_lines_needed():
    m = 1
    while 2 * SEEDS * odds("ends") > TABLE**m:
        m += 1
    return m


def together(n):
    q = Fraction(N, CYCLE)
    for m in range(1, n + 1):
        if n * comb(n - 1, m - 1) * q ** (m - 1) < Fraction(1, odds("together")):
            return m
    return n + 1


def pieces_needed(pieces, draws):
    mean = (Decimal(pieces) * (N - 1) + Decimal(draws)) / CYCLE
    terms = [(-mean).exp()]
    for j in range(1, int(mean) + 400):
        terms.append(terms[-1] * mean / j)
    tail, m = Decimal(0), len(terms)
    while m > 0 and SEEDS * (tail + terms[m - 1]) < Decimal(1) / odds("pieces"):
        m -= 1
        tail += terms[m]
    return m


def step_needed(telling):
    return stretch_needed(max(telling, 1) * 15 + 2 * 984, "steps")


def coarse_lines(width, states=2 * 2**26 + 15 * 2**21):
    """The further lines of `width` draws each that a stretch of coarse values needs, past the
    line whose states were tried."""
    lines = 1
    while states * Fraction(width, TABLE) ** lines >= Fraction(1, odds("coarse")):
        lines += 1
    return lines


def steps_up(f, first, last):
    """The arguments n in first..last at which f(n) differs from f(n - 1), with both values."""
    out, before = [], f(first)
    for n in range(first + 1, last + 1):
        now = f(n)
        if now != before:
            out.append((n, before, now))
            before = now
    return out


COARSE_S = [Decimal(1) / 64, Decimal(1) / 32, Decimal(1) / 16, Decimal(1) / 8, Decimal("0.25"),
            Decimal("0.5"), Decimal(1), Decimal(2), Decimal(4)]


def coarse_counts_boundary(bins, forms=2, part_lines=0):
    """For coarse values counted in bins (draws, lines), in the order of their values: the most
    differences a run may have from them and beat chance, by Chernoff's bound over the s above:
    the largest a with 65536 odds forms e^(s a) prod_b E e^(-s Y_b) < 1 for some s, Y_b =
    |c_b - X_b| ((c_b - X_b)^+ in the first and last bins), X_b Poisson of mean draws N / 32768,
    each E summed over every term in 60-digit decimal arithmetic, odds being the share's. With
    part_lines L, for a part of a run at either end: means draws L / 32767, and 2 * 65536 runs'
    ends tried, at the odds of the part's share."""
    log_factor = [Decimal(0)] * len(COARSE_S)
    for n, (draws, c) in enumerate(bins):
        lam = Decimal(draws) * (Decimal(part_lines) / TABLE if part_lines else Decimal(N) / 32768)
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
    tries = 2 * SEEDS * odds_of("coarse part") if part_lines else SEEDS * odds_of("coarse counts")
    odds = (Decimal(tries) * forms).ln()
    a = -1
    while any(s * (a + 1) + f + odds < 0 for s, f in zip(COARSE_S, log_factor)):
        a += 1
    return a


def span_beats(counts, lines, held):
    """Whether a window of `lines` lines holding `held` of a file's lines, its counts by value
    `counts` (a dict of count: how many values), beats chance: held > mean + t, t = b g / 3 +
    sqrt((b g / 3)^2 + 2 g v), the sums over the values of the mean and variance of min(c, X),
    from P(X >= j) of the Poisson X, b the largest c."""
    lam = Decimal(lines) / TABLE
    tails, p, below = [Decimal(0)], (-lam).exp(), Decimal(0)
    for j in range(1, max(counts) + 1):
        below += p
        tails.append(1 - below)  # P(X >= j)
        p = p * lam / j
    mean = var = Decimal(0)
    for c, values in counts.items():
        m = sum(tails[1 : c + 1])
        sq = sum((2 * j - 1) * tails[j] for j in range(1, c + 1))
        mean += values * m
        var += values * (sq - m * m)
    g = (Decimal(2 * CYCLE) * odds("span")).ln()
    third = max(counts) * g / 3
    return held > mean + third + (third * third + 2 * g * var).sqrt()


def span_least():
    """The least n for which a span of n lines of distinct values, all held, beats chance."""
    n = 1
    while not span_beats({1: n}, n, n):
        n += 1
    return n


if __name__ == "__main__":
    for way in SHARES:
        print(f"share: {way}: {SHARES[way]}/{PARTS}, one in {odds(way)} files")
    print(f"stretches: the whole file (one place): {stretch_needed(1)} lines")
    for m in (4, 5):
        top = most_tries(m)
        print(f"stretches: {m} lines for {top} tries, {stretch_needed(top + 1)} for {top + 1}")
    ends = end_lines_needed()
    print(f"ends: {ends} lines at a seed's end count, {ends - 1} do not: "
          f"2 * 65536 / 32767^{ends - 1} = {float(Fraction(2 * SEEDS, TABLE ** (ends - 1))):.3g}")
    for n, before, now in steps_up(together, 1, 3000):
        print(f"together: {n - 1} places: {before}; {n} places: {now}")
    for pieces, draws in [(1, 6), (2, 12), (20, 120), (50000, 300000)]:
        print(f"pieces: {pieces} pieces, {draws} places: {pieces_needed(pieces, draws)}")
    # Six-place pieces: the counts at which m steps up.
    for n, before, now in steps_up(lambda p: pieces_needed(p, 6 * p), 1, 200):
        print(f"pieces: {n - 1} six-line pieces: {before}; {n}: {now}")
    print(f"steps: 1000 lines that tell their draw: {step_needed(1000)} lines")
    top = (TABLE**3 // (2 * odds("steps")) - 2 * 984) // 15
    print(f"steps: 5 lines up to {top} lines that tell their draw, "
          f"{step_needed(top + 1)} from {top + 1}; a whole run's every 2nd line: "
          f"{step_needed(150000)}")
    for width in (4, 36, 364, 3641):
        print(f"coarse: lines of {width} draws: {coarse_lines(width)} past the first")
    print(f"counts: g = ln(65536 * {odds('counts')}) = {log(SEEDS * odds('counts')):.4f}, "
          f"apart: g = ln {odds('counts apart')} = {log(odds('counts apart')):.4f}")
    g = log(32 * odds("alike"))
    print(f"alike: g = ln(32 * {odds('alike')}) = {g:.4f}, margin {(2 * g) ** 0.5:.3f} sqrt(n)")
    least = span_least()
    print(f"span: {least} lines of distinct values in any order beat chance, {least - 1} do not")
    for n in (1000, 30000):
        lo, hi = 0, n  # the least held that beats chance, by bisection: it only grows with held
        while lo < hi:
            mid = (lo + hi) // 2
            lo, hi = (lo, mid) if span_beats({1: n}, n, mid) else (mid + 1, hi)
        print(f"span: a window of {n} lines, {n} distinct values: {lo} held beat chance, "
              f"{lo - 1} do not")
    pair = Fraction(SEEDS * N, TABLE**2)
    print(f"pair: runs that write a pair in a row: {float(pair):.4f}, about {round(pair)}")
    # Coarse counts in any order: 16 and 40 bins of 4 draws, as at 2 decimals near 10, each
    # with a run's 37 lines of them; and the top 3 bins of a file at 1 decimal, which no count
    # of so few bins tells.
    for name, bins in [("16 bins of 4 draws, 37 lines each", [(4, 37)] * 16),
                       ("40 bins of 4 draws, 37 lines each", [(4, 37)] * 40),
                       ("bins of 18, 37 and 38 draws, 165, 339 and 348 lines",
                        [(18, 165), (37, 339), (38, 348)])]:
        print(f"coarse counts: {name}: at most {coarse_counts_boundary(bins)} differences")
    # A part of a run: 40 bins of 4 draws from 100000 lines, 12 lines each, as at 2 decimals
    # near 10 in the first third of a run; 16 such bins from 10000 lines, one line each, which
    # no count of so few tells.
    for name, lines, bins in [("40 bins of 4 draws, 12 lines each, of 100000", 100000,
                               [(4, 12)] * 40),
                              ("16 bins of 4 draws, 1 line each, of 10000", 10000,
                               [(4, 1)] * 16)]:
        print(f"coarse part: {name}: at most {coarse_counts_boundary(bins, 2, lines)} "
              "differences")
