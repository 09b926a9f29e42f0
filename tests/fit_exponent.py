#!/usr/bin/env python3
"""Prints the exponent a, and its standard error, of the density proportional to x^a on
[1, 10] fitted by maximum likelihood to the samples in FILE (lines as powerlaw writes them).

Worked out apart from scripts/plot-samples: the samples are counted by their exact decimal
text, the sum of logarithms is taken with math.fsum over the distinct values, and the
likelihood equation E_a[ln x] = mean(ln x) is solved by Newton's method on a, whose
derivative is the variance of ln x under a.

Usage: fit_exponent.py FILE
"""
import collections
import math
import sys

L = math.log(10)


def mean_log(a):  # E_a[ln x] for the density x^a on [1, 10]
    b = a + 1
    return L / 2 if b == 0 else L * 10**b / (10**b - 1) - 1 / b


def var_log(a):  # Var_a[ln x], the derivative of mean_log
    b = a + 1
    return L * L / 12 if b == 0 else 1 / b**2 - L * L * 10**b / (10**b - 1) ** 2


def main():
    counts = collections.Counter(open(sys.argv[1], "rb").read().split())
    n = sum(counts.values())
    s = math.fsum(c * math.log(float(v)) for v, c in counts.items()) / n
    a = -2.5
    for _ in range(100):
        a -= (mean_log(a) - s) / var_log(a)
    print(f"{a:.10f} {1 / math.sqrt(n * var_log(a)):.10f} {n}")


if __name__ == "__main__":
    main()
