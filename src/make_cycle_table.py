#!/usr/bin/env python3
"""Writes src/cycle_table.inc: the place of every seed on the generator's cycle, sorted.

The generator's states, taken modulo 2^31 (bit 31 never reaches a draw), form one cycle of
2^31 steps. A state's place is the number of steps from state 0 to it. The states whose draw is
0 (bits 16 to 30 zero) are exactly the 65536 seeds, so this table tells, for any place, which
seeds' runs pass it and how many draws of 0 lie between.

The distance is found bit by bit: the map of 2^i steps keeps the low i bits of a state and
flips bit i, so bit i of the distance is whether bit i still differs after the lower ones are
matched. Python's integers carry every step exactly.

Usage: src/make_cycle_table.py > src/cycle_table.inc
"""
import sys

MULTIPLIER, INCREMENT, MASK32 = 22695477, 1, (1 << 32) - 1
DRAWS = 300000  # a run's draws


def distance(frm, to):
    a, c, n = MULTIPLIER, INCREMENT, 0
    for bit in range(31):
        b = 1 << bit
        if (frm ^ to) & b:
            frm = (a * frm + c) & MASK32
            n |= b
        c = (a * c + c) & MASK32
        a = (a * a) & MASK32
    return n


def main():
    rows = sorted((distance(0, seed), seed) for seed in range(1 << 16))
    # The most seeds whose runs can pass one state: seeds at places p - DRAWS .. p - 1.
    places = [p for p, _ in rows] + [p + (1 << 31) for p, _ in rows]
    most, j = 0, 0
    for i in range(len(rows)):
        while places[j] - places[i] < DRAWS:
            j += 1
        most = max(most, j - i)
    out = sys.stdout
    out.write("// Made by src/make_cycle_table.py; do not edit. The initializer of a CycleTable:\n")
    out.write(f"// the places in order, then the seed at each. At most {most} seeds' runs pass a state.\n")
    for column in (0, 1):
        out.write("{\n")
        for i in range(0, len(rows), 12):
            out.write("    " + ", ".join(str(r[column]) for r in rows[i:i + 12]) + ",\n")
        out.write("},\n")


main()
