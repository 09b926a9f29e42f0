#!/usr/bin/env python3
"""Prints how many seeds besides SEED have runs that write SEED's lines A to B as well, the same
draws at a shift, from the generator's published step alone: state = state * 22695477 + 1 mod
2^32, draw = bits 16..30 of the state (bits above 30 never reach a draw, so states are taken mod
2^31), a run's 300000 draws from the state of its seed, a draw of 0 writing no line.

Usage: runs_alike.py SEED A B
"""
import sys

DRAWS, MUL, MOD = 300000, 22695477, 2**31


def main():
    seed, a, b = (int(x) for x in sys.argv[1:4])
    # The draws (from 1) that write the run's lines a and b.
    state, line, first = seed, 0, None
    for draw in range(1, DRAWS + 1):
        state = (state * MUL + 1) % MOD
        if (state >> 16) & 0x7FFF:
            line += 1
            if line == a:
                first = draw
            if line == b:
                last = draw
                break
    # A seed whose state is m steps after this seed's writes these draws m earlier, and one m
    # steps before it m later: they must stay within its draws 1 to DRAWS.
    inverse = pow(MUL, -1, MOD)
    count, after, before = 0, seed, seed
    for m in range(1, DRAWS + 1):
        after = (after * MUL + 1) % MOD
        before = (before - 1) * inverse % MOD
        count += m < first and after < 65536
        count += last + m <= DRAWS and before < 65536
    print(count)


if __name__ == "__main__":
    main()
