#!/usr/bin/env python3
"""Reads powerlaw-check --json's output (stdin) with Python's JSON parser and checks it against
what each file is, as the shell test made it: one object a line, valid UTF-8, in the order of
the files, each with the fields that its making gives. Prints each failure; exit status 1 if
any.

Usage: check_json.py RUN_FILE CASE... < output
  RUN_FILE  the run's whole file (seed 26176), for the texts of its lines
  CASE      NAME=WHAT, where WHAT is how the file NAME was made:
            whole (RUN_FILE, its time that of a run started at 2026-12-22 12:00:00 UTC),
            cut100 (its first 100 lines), changed (line 777 deleted and the first 1 of line
            5000 made a 2), missing (no such file), empty, middle (its lines 150001 to 150005),
            utf16le (as PowerShell writes it), comma (a decimal comma), comma1000:TEXT (and line
            1000's value made to differ, as TEXT), halves (its first 150000 lines, then seed
            4242's file from its line 150001)
"""
import json
import os
import sys

raw = sys.stdin.buffer.read().replace(b"\r\n", b"\n")  # a Windows program's line ends
run = open(sys.argv[1], "rb").read().decode("ascii").split("\r\n")
cases = [arg.split("=", 1) for arg in sys.argv[2:]]
failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)


def line(n):  # the run's line n, counting from 1
    return run[n - 1]


PLAIN_FORM = {"values": False, "comma": False, "quoted": False, "padded": False,
              "exponent": False, "zeros_dropped": False, "cut": False, "header": False,
              "digits": 6, "field": 0, "separator": None, "folded": 0,
              "between": 0}
RUN_LINES = len(run) - 1  # the split leaves an empty string after the last CR LF


def held(lines):
    """Seed 26176 alone, its stretches in the file holding that many of its lines, from the
    first: all but those lost or changed."""
    return [{"seed": 26176, "lines": lines, "file_line": 1, "run_line": 1}]


ONE_SEED = held(RUN_LINES)


def diff(kind, file_line, file_lines, run_line, run_lines, file_text=None, run_text=None):
    return {"kind": kind, "file_line": file_line, "file_lines": file_lines,
            "run_line": run_line, "run_lines": run_lines, "file_text": file_text,
            "run_text": run_text}


def piece(file_line, file_lines, seed, run_line, run_lines, held, aligned=False):
    """A piece of one run's lines in its order, from the file's line file_line and the run's
    run_line, holding `held` of the file's lines."""
    return {"file_line": file_line, "file_lines": file_lines, "seed": seed,
            "run_line": run_line, "run_lines": run_lines, "alike": 0, "reversed": False,
            "map": "in order", "step": 1, "order": "in the run's order", "held": held,
            "missing": 0, "first_missing": 0, "aligned": aligned}


def found(name, verdict, details, file_lines, differences, held_lines=None, **more):
    """Seed 26176's run, aligned with the file line for line: one piece, the whole file against
    the whole run, holding held_lines of the file's lines in place (all of them by default)."""
    held_lines = RUN_LINES if held_lines is None else held_lines
    o = {"file": name, "verdict": verdict, "seed": 26176, "details": details,
         "file_lines": file_lines, "run_lines": RUN_LINES, "encoding": "plain",
         "line_end": "CR LF", "form": PLAIN_FORM, "alike_count": 1, "alike": ONE_SEED,
         "difference_count": len(differences), "differences": differences,
         "piece_count": 0,
         "pieces": [piece(1, file_lines, 26176, 1, RUN_LINES, held_lines, aligned=True)],
         "mixed": [], "piece_total": 1, "start_from_mtime": None}
    o.update(more)
    return o


try:
    text = raw.decode("utf-8")  # strict: bytes that are not UTF-8 fail here
except UnicodeDecodeError as e:
    print(f"FAIL: the output is not UTF-8: {e}")
    sys.exit(1)
lines = text.split("\n")
expect(lines[-1] == "", "the output does not end in a line end")
objects = []
for n, l in enumerate(lines[:-1], 1):
    try:
        objects.append(json.loads(l))
    except ValueError as e:
        failures.append(f"line {n} is not one JSON object: {e}: {l[:200]!r}")
expect(len(objects) == len(cases), f"{len(objects)} objects for {len(cases)} files")

for (name, what), o in zip(cases, objects):
    # The name as JSON can hold it: each byte that is not UTF-8 as U+FFFD.
    shown = os.fsencode(name).decode("utf-8", "replace")
    expect(o.get("file") == shown, f"{name!r}: file is {o.get('file')!r}")
    name = shown
    if what == "whole":
        want = found(name, "OK", None, RUN_LINES, [],
                     start_from_mtime="2026-12-22T12:00:00Z")
    elif what == "cut100":
        want = found(name, "CHANGED", "ends after line 100 of 299992", 100,
                     [diff("ends", 101, 0, 101, 0)], 100,
                     alike=held(100))
    elif what == "changed":
        want = found(name, "CHANGED", o.get("details"), RUN_LINES - 1,
                     [diff("missing", 777, 0, 777, 1, None, line(777)),
                      diff("changed", 4999, 1, 5000, 1, line(5000).replace("1", "2", 1),
                           line(5000))], RUN_LINES - 2,
                     alike=held(RUN_LINES - 2))
        expect(isinstance(o.get("details"), str) and "777" in o["details"],
               f"{name}: details {o.get('details')!r}")
    elif what == "missing":
        want = {"file": name, "verdict": "UNREADABLE", "error": "No such file or directory"}
    elif what == "empty":
        want = {"file": name, "verdict": "UNKNOWN", "seed": None, "details": "no lines",
                "file_lines": 0, "run_lines": None, "encoding": "plain", "line_end": None,
                "form": PLAIN_FORM, "alike_count": 0, "alike": [], "difference_count": 0,
                "differences": [], "piece_count": 0, "pieces": [], "mixed": [], "piece_total": 0,
                "start_from_mtime": None}
    elif what == "middle":
        # Lines from the middle of a run are in some ten runs' files: all of them are listed,
        # each holding the 5 lines from its own line, 26176 from its line 150001.
        alike = o.get("alike", [])
        expect(o.get("alike_count") == len(alike) > 1, f"{name}: alike {alike}")
        expect({"seed": 26176, "lines": 5, "file_line": 1, "run_line": 150001} in alike,
               f"{name}: seed 26176 is not alike at its line 150001: {alike}")
        expect(all(a["lines"] == 5 and a["file_line"] == 1 for a in alike), f"{name}: {alike}")
        expect(alike[:1] and alike[0]["seed"] == o.get("seed"), f"{name}: the seed is not first")
        continue
    elif what == "halves":
        # Seed 26176's lines 1 to 150000, then seed 4242's from its line 150001 to its last:
        # both named, each piece with its lines, 26176 first as it holds more.
        n = len(open(name, "rb").read().split(b"\r\n")) - 1
        want = found(name, "CHANGED", o.get("details"), n, [], alike=held(150000),
                     piece_count=2, piece_total=2,
                     pieces=[piece(1, 150000, 26176, 1, 150000, 150000),
                             piece(150001, n - 150000, 4242, 150001, n - 150000, n - 150000)])
    elif what in ("utf16le", "utf16le-bare", "comma"):
        form = dict(PLAIN_FORM, values=True, comma=True) if what == "comma" else PLAIN_FORM
        encoding = {"utf16le": "UTF-16LE", "utf16le-bare": "UTF-16LE without BOM"}
        want = found(name, "CHANGED", o.get("details"), RUN_LINES, [], form=form,
                     encoding=encoding.get(what, "plain"))
    elif what == "pandas":
        # pandas' to_csv: an index, then the value, after a header line ",0"; lines end in LF.
        want = found(name, "CHANGED", o.get("details"), RUN_LINES + 1,
                     [diff("added", 1, 1, 1, 0, ",0", None)], RUN_LINES,
                     form=dict(PLAIN_FORM, values=True, header=True, field=2, separator=","),
                     line_end="LF",
                     alike=[dict(ONE_SEED[0], file_line=2)])
    elif what.startswith("comma1000:"):
        want = found(name, "CHANGED", o.get("details"), RUN_LINES,
                     [diff("changed", 1000, 1, 1000, 1, what.split(":", 1)[1], line(1000))],
                     RUN_LINES - 1, form=dict(PLAIN_FORM, values=True, comma=True), alike=held(RUN_LINES - 1))
    else:
        sys.exit(f"check_json.py: unknown case {what}")
    for key in sorted(set(want) | set(o)):
        expect(o.get(key, "(none)") == want.get(key, "(none)"),
               f"{name}: {key} is {o.get(key, '(none)')!r}, expected {want.get(key, '(none)')!r}")

for f in failures:
    print(f"FAIL: {f}")
sys.exit(1 if failures else 0)
