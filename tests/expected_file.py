#!/usr/bin/env python3
"""Writes to stdout the r.txt that a run seeded with SEED must write, from LINES (lines.txt,
the text of every draw in exact arithmetic) and the generator's published step, written out
here once more: state = state * 22695477 + 1 mod 2^32, draw = bits 16..30 of the state.

Usage: expected_file.py LINES SEED > r.txt
"""
import sys

DRAWS = 300000


def main():
    lines = open(sys.argv[1], encoding="ascii").read().split("\n")[:32767]
    assert len(lines) == 32767 and all(lines), "lines.txt is not whole"
    state = int(sys.argv[2]) & 0xFFFF
    out = []
    for _ in range(DRAWS):
        state = (state * 22695477 + 1) & 0xFFFFFFFF
        k = (state >> 16) & 0x7FFF
        if k != 0:  # a draw of 0 writes no line
            out.append(lines[k - 1] + "\r\n")
    sys.stdout.buffer.write("".join(out).encode("ascii"))


if __name__ == "__main__":
    main()
