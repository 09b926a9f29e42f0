#!/usr/bin/env python3
"""Writes the fuzz corpus's small files of each way of explaining a file, from LINES
(tests/data/lines.txt, the text of every draw) and the generator's published step, written
out here once more: state = state * 22695477 + 1 mod 2^32, draw = bits 16..30 of the state, a
draw of 0 writing no line. Each file is a few hundred lines at most, a few KB, so that the
fuzzer's mutations of it stay quick.

Usage: make_corpus.py LINES DIR
"""
import os
import random
import sys
from decimal import ROUND_HALF_UP, Decimal


def run_lines(table, seed, skip, count):
    """The texts of lines skip to skip + count - 1 of the run of `seed`."""
    state, out = seed & 0xFFFF, []
    while len(out) < skip + count:
        state = (state * 22695477 + 1) & 0xFFFFFFFF
        k = (state >> 16) & 0x7FFF
        if k != 0:
            out.append(table[k - 1])
    return out[skip:]


def rounded(text, places):
    unit = Decimal(1).scaleb(-places)
    return str(Decimal(text).quantize(unit, rounding=ROUND_HALF_UP))


def cut(text, places):
    whole, frac = text.split(".")
    return whole + "." + frac[:places]


def crlf(lines):
    return "".join(x + "\r\n" for x in lines).encode("ascii")


def main():
    table = open(sys.argv[1], encoding="ascii").read().split("\n")[:32767]
    assert len(table) == 32767 and all(table), "lines.txt is not whole"
    out = sys.argv[2]
    shuffle = random.Random(1234).shuffle  # a fixed order, the same on every machine
    files = {}
    a = run_lines(table, 3141, 1000, 120)
    b = run_lines(table, 27182, 5000, 120)
    # Coarse values: rounded to 2 and 1 decimals, and cut short at 2.
    files["coarse-2dp-rounded.txt"] = crlf(rounded(x, 2) for x in a)
    files["coarse-1dp-rounded.txt"] = crlf(rounded(x, 1) for x in a[:60])
    files["coarse-2dp-cut.txt"] = crlf(cut(x, 2) for x in a)
    # Every k-th line: every 3rd and every 10th.
    files["every-3rd-line.txt"] = crlf(run_lines(table, 4242, 200, 300)[::3])
    files["every-10th-line.txt"] = crlf(run_lines(table, 999, 0, 600)[::10])
    # Lines of one run in any order, and two runs mixed in any order. Past some 70 lines that
    # tell their draw (the least span a mixture counts), every such file costs the walk of the
    # runs nearest its counts, whatever its size: some 250 ms an input under the sanitizers,
    # where the others take a few. So only the mixture's file is past it; the others reach the
    # counts and the mixture's entry with fewer lines.
    one = a[:60]
    shuffle(one)
    files["any-order-one-run.txt"] = crlf(one)
    files["any-order-sorted.txt"] = crlf(sorted(a[:60], key=Decimal))
    mixed = a[:40] + b[:40]
    shuffle(mixed)
    files["mixture-two-runs.txt"] = crlf(mixed)
    # Pieces in reverse order: a run followed by itself reversed, and a piece reversed alone.
    files["reversed-after-itself.txt"] = crlf(a[:60] + a[:60][::-1])
    files["reversed-piece.txt"] = crlf(b[:60][::-1])
    # Columns: an index and the value, comma- and tab-separated, with a header.
    files["columns-index-comma.txt"] = crlf(
        ["i,value"] + ["%d,%s" % (i, x) for i, x in enumerate(a[:60])])
    files["columns-tab-three.txt"] = crlf("%d\t%s\tx" % (i, x) for i, x in enumerate(b[:60]))
    # UTF-16: big-endian with its mark, and little-endian columns without one.
    files["utf16be-bom.txt"] = b"\xfe\xff" + "".join(x + "\r\n" for x in a[:60]).encode("utf-16-be")
    files["utf16le-columns.txt"] = "".join(
        "%d;%s\r\n" % (i, x) for i, x in enumerate(b[:50])).encode("utf-16-le")
    # Coarse values at a step: every 3rd line rounded to 2 decimals; coarse values in any
    # order, as few lines as reach the counts of a run's ends (past some 8 lines, a file of them
    # costs the counts' screen a second or more an input under the sanitizers); coarse columns
    # and coarse UTF-16.
    c = run_lines(table, 7777, 300, 240)
    files["coarse-2dp-every-3rd.txt"] = crlf(rounded(x, 2) for x in c[::3])
    coarse_one = [rounded(x, 2) for x in c[:8]]
    shuffle(coarse_one)
    files["coarse-2dp-any-order.txt"] = crlf(coarse_one)
    files["coarse-columns-comma.txt"] = crlf("%d,%s" % (i, rounded(x, 2)) for i, x in enumerate(c[:60]))
    files["coarse-utf16le.txt"] = b"\xff\xfe" + "".join(
        rounded(x, 2) + "\r\n" for x in c[:60]).encode("utf-16-le")
    # Every 7th line, past the near steps.
    files["every-7th-line.txt"] = crlf(run_lines(table, 31337, 0, 420)[::7])
    # A run's lines folded in two, as fold -w 5 leaves them (LF, no CR, within a line).
    folded = "".join(x + "\r\n" for x in run_lines(table, 2718, 40, 40))
    files["folded-w5.txt"] = "".join(
        line[i:i + 5] + "\n" for line in folded.split("\n") if line
        for i in range(0, len(line), 5)).encode("ascii")
    # A sample of lines from all through a run (shuf -n of it): the samples' search, past the
    # fewest lines a mixture counts.
    whole = run_lines(table, 1618, 0, 3000)
    sample = random.Random(99).sample(whole, 80)
    files["sample-of-a-run.txt"] = crlf(sample)
    for name, data in files.items():
        assert len(data) <= 4096, name  # within the fuzzer's -max_len
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
