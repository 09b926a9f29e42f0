#!/usr/bin/env python3
"""Makes the files that bench/run times powerlaw-check on, besides a run's own file, into DIR.

From the generator's step (state = state * 22695477 + 1 mod 2^32, draw = bits 16..30 of the
state, a draw of 0 writes no line) and LINES (tests/data/lines.txt, the text of every draw):
  far.txt    16000 pieces of six lines; piece i starts 290000 draws after piece i - 1 on the
             generator's cycle (from the state of seed 26176), so that each piece lies in the
             runs of other seeds than the one before, yet near enough that a run can hold two
             pieces in a row (a run is 300000 draws long): 0.96 MB.
  short.txt  50000 pieces of six lines, each from a random place of a random seed's run (a
             fixed source of randomness, so the file is the same each time): 3 MB.
  shortrev.txt the same 50000 pieces with every other piece's lines in reverse order: the search
             in order leaves half the file unexplained, so it runs again over the lines last
             first, where it meets the same number of pieces: 3 MB.
  shared.txt four pieces of five lines, 1000 draws apart from the middle of seed 26176's run,
             places that some nine runs share alike, then the line 2 to the lines read
             (600000): every run alike is weighed on the rest of the file. 1.8 MB.
From the run's file R (a whole r.txt, CR LF), the same values in the forms other tools write:
  zeros.txt    trailing zeros dropped (2.500000 becomes 2.5, 10.000000 becomes 10)
  g.txt        printf's %g: six significant digits
  e18.txt      printf's %.18e with LF line ends, as numpy's savetxt writes by default: 7.8 MB
  comma.txt    a decimal comma
  quoted.txt   a header line `value`, then each value in double quotes
  utf16.txt    UTF-16LE with a byte-order mark, as Windows PowerShell 5.1's > writes
  bom.txt      a UTF-8 byte-order mark in front
  ownlast.txt  the whole file with its last line's value changed by 0.000001: the run's own
               file is made and compared to its last line before the file is read as lines
And two made to cost one way the most:
  coarsepieces.txt  146 pieces of the run's lines 150001 to 150022 rounded to 2 decimals (half
             up), each followed by 4087 lines of 1.00, which tell no draw: 600000 lines in all,
             where the alignment finds no pair of lines to meet the run again on
  utf16cols.txt     the run's lines in a shuffled order (a fixed source of randomness), each its
             line number, a tab and its value with trailing zeros dropped, in UTF-16LE with a
             byte-order mark: decoded, and read by its whole lines and by field at once
Every other line ends in CR LF, as the run writes it.

With --everyday, COUNT files of the kinds people pass on, made in turn from the runs' files R
(each a whole r.txt), into DIR as everyday0.txt, everyday1.txt, ...: the whole file; cut at a
random byte; with its CRs stripped, as a copy in text mode leaves it; with one line's value
changed; in three pieces, put back in another order; and sorted by value. The same random
source each time, so the files are too.

With --worst, COUNT files (COUNT / 10 of each), each made to cost one of the checker's ways
the most, into DIR as worst0.txt, worst1.txt, ...; file i is of kind i % 10 and its variant
v = i // 10 is made from run R[v] (runs R[v] to R[v + 15] where it joins 16, in turn) and
random source v: the whole run with its last line changed (ownlast.txt's recipe); 50000 short
pieces of random runs (short.txt's); the run's coarse pieces among 1.00s (coarsepieces.txt's);
every 16th line of 16 runs joined, rounded to 2 decimals; 30000 random values of no run at 2
decimals; every 16th line of 16 runs joined; the short pieces with every other one reversed
(shortrev.txt's); the run's first 10 lines, then all its lines shuffled; a random half of the
run's lines; and the first 100000 lines of three runs, sorted by value.

Usage: make_files.py LINES R DIR
       make_files.py --everyday COUNT DIR R...
       make_files.py --worst COUNT DIR LINES R...   (16 runs' files R or more)
"""
import os
import random
import sys
from decimal import ROUND_HALF_UP, Decimal

MULTIPLIER, INCREMENT, MASK = 22695477, 1, 0xFFFFFFFF
DRAWS = 300000  # draws of one run


def jump(n):
    """The step n times over as one map state -> a * state + c mod 2^32, by squaring."""
    a, c = 1, 0  # the map so far
    sa, sc = MULTIPLIER, INCREMENT  # the step's map, squared each round
    while n:
        if n & 1:
            a, c = (sa * a) & MASK, (sa * c + sc) & MASK
        sa, sc = (sa * sa) & MASK, (sa * sc + sc) & MASK
        n >>= 1
    return a, c


def piece(lines, state, count=6):
    """The text of the next `count` lines after `state`."""
    out = []
    while len(out) < count:
        state = (state * MULTIPLIER + INCREMENT) & MASK
        k = (state >> 16) & 0x7FFF
        if k:
            out.append(lines[k - 1] + "\r\n")
    return "".join(out)


def far(lines):
    a, c = jump(290000)
    state, out = 26176, []
    for _ in range(16000):
        out.append(piece(lines, state))
        state = (a * state + c) & MASK
    return "".join(out)


def short(lines, seed=25, reverse_every_other=False):
    rng = random.Random(seed)
    out = []
    for i in range(50000):
        a, c = jump(rng.randrange(DRAWS - 100))
        text = piece(lines, (a * rng.randrange(65536) + c) & MASK)
        if reverse_every_other and i % 2:
            text = "".join(x + "\r\n" for x in reversed(text.split("\r\n")[:-1]))
        out.append(text)
    return "".join(out)


def shared(lines):
    out = []
    for i in range(4):
        a, c = jump(150000 + 1000 * i)
        out.append(piece(lines, (a * 26176 + c) & MASK, 5))
    return "".join(out) + "2\r\n" * (600000 - 20)


def zeros(v):
    return v.rstrip("0").rstrip(".")


def coarse_pieces(values):
    piece = "".join(
        str(Decimal(v).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)) + "\r\n"
        for v in values[150000:150022]
    )
    return (piece + "1.00\r\n" * 4087) * 146


def own_last(values):
    last = "%.6f" % (float(values[-1]) + 0.000001) if values[-1] != "10.000000" else "9.999999"
    return "".join(v + "\r\n" for v in values[:-1] + [last])


def rounded(values, unit="0.01"):
    return [str(Decimal(v).quantize(Decimal(unit), rounding=ROUND_HALF_UP)) for v in values]


def every_16th(runs):
    """Every 16th line of the runs' files joined, as awk 'NR % 16 == 0' leaves them."""
    return [v for i, v in enumerate(x for r in runs for x in r) if i % 16 == 15]


def worst_file(kind, v, lines, runs):
    """The text of the worst file of `kind` (a way, in the order of the checker's list), its
    variant v."""
    values = runs[v % len(runs)]
    joined = [runs[(v + j) % len(runs)] for j in range(16)]
    rng = random.Random(v)
    as_lines = lambda vs: "".join(x + "\r\n" for x in vs)
    if kind == 0:
        return own_last(values)
    if kind == 1:
        return short(lines, 25 + v)
    if kind == 2:
        return coarse_pieces(values)
    if kind == 3:
        return as_lines(rounded(every_16th(joined)))
    if kind == 4:
        draws = [Decimal(1) / (1 - Decimal(rng.random()) * Decimal("0.9")) for _ in range(30000)]
        return as_lines(str(d.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)) for d in draws)
    if kind == 5:
        return as_lines(every_16th(joined))
    if kind == 6:
        return short(lines, 125 + v, True)
    if kind == 7:
        shuffled = list(values)
        rng.shuffle(shuffled)
        return as_lines(values[:10] + shuffled)
    if kind == 8:
        return as_lines(rng.sample(values, len(values) // 2))
    three = [x for j in range(3) for x in runs[(v + j) % len(runs)][:100000]]
    return as_lines(sorted(three, key=float))


def utf16_columns(values):
    order = list(range(len(values)))
    random.Random(34).shuffle(order)
    text = "".join("%d\t%s\r\n" % (i + 1, zeros(values[i])) for i in order)
    return b"\xff\xfe" + text.encode("utf-16-le")


def forms(values):
    return {
        "zeros.txt": "".join(zeros(v) + "\r\n" for v in values),
        "g.txt": "".join("%g\r\n" % float(v) for v in values),
        "e18.txt": "".join("%.18e\n" % float(v) for v in values),
        "comma.txt": "".join(v.replace(".", ",") + "\r\n" for v in values),
        "quoted.txt": "value\r\n" + "".join('"%s"\r\n' % v for v in values),
    }


def everyday(count, out_dir, runs):
    rng = random.Random(34)
    # What each run's files share, made once: its lines, and those sorted and stripped.
    lines = [run.split(b"\r\n")[:-1] for run in runs]
    stripped = [run.replace(b"\r\n", b"\n") for run in runs]
    ordered = [b"".join(x + b"\r\n" for x in sorted(ls, key=float)) for ls in lines]
    for i in range(count):
        r = i % len(runs)
        run, ls = runs[r], lines[r]
        kind = i % 6
        if kind == 0:
            text = run
        elif kind == 1:
            text = run[: rng.randrange(len(run))]
        elif kind == 2:
            text = stripped[r]
        elif kind == 3:
            at = rng.randrange(len(ls))
            # Line `at` starts at byte 10 * at: every line of a run's file is 10 bytes but the
            # value 10.000000's, which is then found by its own length.
            start = sum(len(x) + 2 for x in ls[:at]) if b"10.000000" in run else 10 * at
            changed = b"%.6f" % (float(ls[at]) + 0.000001)
            text = run[:start] + changed + run[start + len(ls[at]) :]
        elif kind == 4:
            a, b = sorted(rng.sample(range(1, len(ls)), 2))
            text = b"".join(x + b"\r\n" for x in ls[b:] + ls[a:b] + ls[:a])
        else:
            text = ordered[r]
        with open(os.path.join(out_dir, "everyday%d.txt" % i), "wb") as f:
            f.write(text)


def main():
    if sys.argv[1] == "--everyday":
        everyday(int(sys.argv[2]), sys.argv[3], [open(p, "rb").read() for p in sys.argv[4:]])
        return
    if sys.argv[1] == "--worst":
        count, out_dir, lines_path = int(sys.argv[2]), sys.argv[3], sys.argv[4]
        lines = open(lines_path, encoding="ascii").read().split("\n")[:32767]
        runs = [open(p, "rb").read().decode("ascii").split("\r\n")[:-1] for p in sys.argv[5:]]
        for i in range(count):
            with open(os.path.join(out_dir, "worst%d.txt" % i), "wb") as f:
                f.write(worst_file(i % 10, i // 10, lines, runs).encode("ascii"))
        return
    lines_path, run_path, out_dir = sys.argv[1:]
    lines = open(lines_path, encoding="ascii").read().split("\n")[:32767]
    assert len(lines) == 32767 and all(lines), "lines.txt is not whole"
    run = open(run_path, "rb").read()
    values = run.decode("ascii").split("\r\n")
    assert values[-1] == "" and all(values[:-1]), "the run's file does not end in CR LF lines"
    texts = {"far.txt": far(lines), "short.txt": short(lines), "shared.txt": shared(lines)}
    texts["shortrev.txt"] = short(lines, reverse_every_other=True)
    texts.update(forms(values[:-1]))
    texts["coarsepieces.txt"] = coarse_pieces(values[:-1])
    texts["ownlast.txt"] = own_last(values[:-1])
    for name, text in texts.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(text.encode("ascii"))
    with open(os.path.join(out_dir, "utf16.txt"), "wb") as f:
        f.write(b"\xff\xfe" + run.decode("ascii").encode("utf-16-le"))
    with open(os.path.join(out_dir, "bom.txt"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + run)
    with open(os.path.join(out_dir, "utf16cols.txt"), "wb") as f:
        f.write(utf16_columns(values[:-1]))


if __name__ == "__main__":
    main()
