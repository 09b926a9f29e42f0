#!/usr/bin/env python3
"""Writes lines.txt: line k (1..32767) is the text that draw k must produce, without its CR LF.

Every step is carried in exact rational arithmetic and rounded explicitly, so the result does
not depend on any floating-point unit or printf:
  r    = k / 32767 rounded to single
  base = (p1 - p0) * r + p0, rounded to double, with p0 = 1 and p1 = 0.1 rounded to double then
         to single
  E    = base^-1 rounded to double (a correctly rounded pow), then to single
  text = E in fixed point with six fraction digits, rounded to nearest, ties to even.
It also checks the claims the program's numerics rest on: the same r and E result when the
intermediates are carried in 64-bit-significand extended precision instead of double (as on
x87, where a value may also be rounded to double on its way), and every exact power lies far
from a rounding boundary of single.

Usage: make_lines.py > lines.txt   (checks go to stderr)
"""
import sys
from fractions import Fraction

SINGLE, DOUBLE, EXTENDED = 24, 53, 64  # significand bits


def exponent(x):
    """e with 2^e <= x < 2^(e+1), for x > 0."""
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    return e


def round_to(x, bits):
    """x > 0 rounded to `bits` significant bits, to nearest with ties to even."""
    scale = Fraction(2) ** (bits - 1 - exponent(x))
    y = x * scale
    n = y.numerator // y.denominator
    rest = y - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return Fraction(n) / scale


def fixed6(x):
    """x >= 0 as "%f" writes it: six fraction digits, to nearest, ties to even."""
    y = x * 10**6
    n = y.numerator // y.denominator
    rest = y - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return "%d.%06d" % (n // 10**6, n % 10**6)


def boundary_distance(x, bits):
    """Distance from x to the nearest midpoint between `bits`-bit neighbours, relative to 2^e."""
    e = exponent(x)
    step = Fraction(2) ** (e - bits + 1)
    below = (x // step) * step
    return abs(x - (below + step / 2))


def main():
    p0 = Fraction(1)
    p1 = round_to(round_to(Fraction(1, 10), DOUBLE), SINGLE)
    assert p1 == Fraction(13421773, 2**27)  # 0.100000001490116119384765625
    least_margin = None
    for k in range(1, 32768):
        q = Fraction(k, 32767)
        r = round_to(q, SINGLE)
        # Carried in double, in extended, or in extended and stored as a double on the way.
        assert r == round_to(round_to(q, DOUBLE), SINGLE) == round_to(round_to(q, EXTENDED), SINGLE)
        assert r == round_to(round_to(round_to(q, EXTENDED), DOUBLE), SINGLE)
        exact_base = (p1 - p0) * r + p0
        bases = {round_to(exact_base, DOUBLE), round_to(round_to(exact_base, EXTENDED), DOUBLE)}
        values = set()
        for base in bases:
            power = 1 / base
            # Margin from a single rounding boundary, in units in the last place of double.
            ulp = Fraction(2) ** (exponent(power) - DOUBLE + 1)
            margin = boundary_distance(power, SINGLE) / ulp
            least_margin = margin if least_margin is None else min(least_margin, margin)
            values.add(round_to(round_to(power, DOUBLE), SINGLE))
            values.add(round_to(power, SINGLE))
        assert len(values) == 1, k
        print(fixed6(values.pop()))
    print("least distance of a power from a single rounding boundary: %.0f ulp of double"
          % float(least_margin), file=sys.stderr)


if __name__ == "__main__":
    main()
