#!/usr/bin/env python3
"""The parts of src/ stand in layers, each on the ones below it: a file includes only files of
its own layer and of the layers it stands on, so that nothing low knows what is built on it. The
judgement is plain data below every way; the words render it and know no way; only judge() knows
the ways, and only the entries know judge(). Fails naming each include that runs another way,
and each file of src/ that no layer holds.

Usage: layers_test.py SRC
"""
import os
import re
import sys

SRC = sys.argv[1]

# Lowest first: each layer's name, its parts (a part is a name's .hpp and .cpp, or its .inc),
# and the layers it stands on, besides those they stand on. The ways are also every part that
# the list of ways includes (ways.cpp), so that a way added to the list needs no line here. The
# run is what powerlaw itself is made of, the checker too: the generator, the values and lines,
# the run's file, and names printed safely.
LAYERS = [
    ("the run", ["random", "sampling", "lines", "output_file", "quote", "wide_text"], []),
    ("the budget for chance", ["chance"], []),
    ("the reader", ["encoding", "forms", "file_lines", "held_bytes"], ["the run"]),
    ("the run's facts on the cycle", ["cycle", "cycle_table", "pair_table", "step_lattice"],
     ["the run"]),
    ("the judgement", ["findings", "judgement"], ["the reader", "the budget for chance"]),
    ("the alignment", ["align"], ["the judgement", "the run's facts on the cycle"]),
    ("the cover", ["cover"], ["the judgement", "the run's facts on the cycle"]),
    ("the ways", ["explanation", "way", "ways"], ["the alignment", "the cover"]),
    ("the words, the JSON and the page's density", ["wording", "json", "density"],
     ["the judgement", "the run's facts on the cycle"]),
    ("judge()", ["check"], ["the ways", "the words, the JSON and the page's density"]),
    ("the entries", ["check_main", "web_main", "main"], ["judge()"]),
]
WAYS_LIST = "ways.cpp"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def part(name):
    return os.path.splitext(os.path.basename(name))[0]


def includes(path):
    with open(path, encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def main():
    files = sorted(f for f in os.listdir(SRC) if f.endswith((".hpp", ".cpp", ".inc")))
    layer_of = {}
    for name, parts, _ in LAYERS:
        for p in parts:
            layer_of[p] = name
    for included in includes(os.path.join(SRC, WAYS_LIST)):
        layer_of.setdefault(part(included), "the ways")

    below = {}  # each layer's name: the layers it stands on, all the way down
    for name, _, on in LAYERS:
        below[name] = set(on).union(*(below[lower] for lower in on))

    faults = []
    parts_here = {part(f) for f in files}
    for p in sorted(set(layer_of) - parts_here):
        faults.append(f"{p}: named in a layer, but src/ holds no {p}.hpp, {p}.cpp or {p}.inc")
    for f in files:
        if part(f) not in layer_of:
            faults.append(f"src/{f}: in no layer; place it in one in tests/layers_test.py")
            continue
        mine = layer_of[part(f)]
        for included in includes(os.path.join(SRC, f)):
            theirs = layer_of.get(part(included))
            if theirs is None:
                faults.append(f"src/{f} includes {included}, which is in no layer")
            elif theirs != mine and theirs not in below[mine]:
                faults.append(f"src/{f} ({mine}) includes {included} ({theirs}), not below it")
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"{len(files)} files of src/ in {len(LAYERS)} layers, every include downward")


main()
