#!/usr/bin/env python3
"""Writes to stdout a run's file (r.txt on stdin) as another tool writes its values, each form
made here by that tool's own rule, not by the checker's code:

  zeros    trailing zeros dropped, as a spreadsheet saves (2.500000 -> 2.5, 10.000000 -> 10)
  g        printf's %g, six significant digits, with LF line ends
  repr     Python's repr of each float, as print() and pandas write them: the shortest text that
           reads back as the same double (2.5, 10.0), with LF line ends
  e18      %.18e of the double, as numpy's savetxt writes by default, with LF line ends
  comma    a decimal comma, as a German or French spreadsheet saves
  quoted   one quoted column under a header line "value"
  cut      each line cut to its first 7 characters, as cut -c1-7 leaves it
  2dp      rounded to 2 decimals, half away from zero, as a spreadsheet's "0.00" format saves
  1dp      rounded to 1 decimal, likewise ("0.0")
  2dp-comma  rounded to 2 decimals with a decimal comma, as a German spreadsheet saves
  random2dp  no run's values: 300000 values of the same distribution from Python's random
           (seeded, so always the same), each rounded to 2 decimals
  pandas   pandas' to_csv of the values: a header ",0", then "index,value" lines with LF
  utf16le-bare  UTF-16LE without a byte-order mark, as iconv -t UTF-16LE writes
  utf16le  UTF-16LE with a byte-order mark, as Windows PowerShell 5.1's > writes
  utf16be  UTF-16BE with a byte-order mark
  bom      a UTF-8 byte-order mark in front

With LINE, the value of that line (counting from 1) is made 0.01 larger first: a line whose
value really differs. With --show LINE, only that line's text is written, as the form writes
it, without its line end, in UTF-8.

Usage: make_forms.py FORM [LINE] < r.txt > file
       make_forms.py FORM --show LINE < r.txt
"""
import random
import sys
from decimal import ROUND_HALF_UP, Decimal


def text_of(value, form, index=0):
    """The text of one value (a Decimal of six decimals, the index-th from 0) in the form,
    without its line end."""
    six = "%.6f" % value  # exact: a Decimal formats without binary rounding
    if form in ("2dp", "1dp", "2dp-comma", "random2dp"):
        # Exact decimal rounding: the value is positive, so half up is half away from zero.
        unit = Decimal("0.1") if form == "1dp" else Decimal("0.01")
        text = str(value.quantize(unit, rounding=ROUND_HALF_UP))
        return text.replace(".", ",") if form == "2dp-comma" else text
    if form == "cut":
        return six[:7]
    if form == "pandas":
        return "%d,%s" % (index, six)
    if form == "zeros":
        return six.rstrip("0").rstrip(".")
    if form == "g":
        return "%g" % float(six)
    if form == "repr":
        return repr(float(six))
    if form == "e18":
        return "%.18e" % float(six)
    if form == "comma":
        return six.replace(".", ",")
    if form == "quoted":
        return '"%s"' % six
    return six


def main():
    form = sys.argv[1]
    show = len(sys.argv) > 3 and sys.argv[2] == "--show"
    changed = int(sys.argv[-1]) if len(sys.argv) > 2 else 0
    values = [Decimal(line) for line in sys.stdin.buffer.read().decode("ascii").split("\r\n")[:-1]]
    if form == "random2dp":
        draw = random.Random(2026)
        values = [Decimal(1) / (1 - Decimal(draw.random()) * Decimal("0.9")) for _ in values]
    if changed:
        values[changed - 1] += Decimal("0.01")
    if show:
        print(text_of(values[changed - 1], form, changed - 1))
        return
    end = "\n" if form in ("g", "repr", "e18", "pandas") else "\r\n"
    header = {"quoted": ["value"], "pandas": [",0"]}.get(form, [])
    lines = header + [text_of(v, form, i) for i, v in enumerate(values)]
    text = "".join(line + end for line in lines)
    out = {
        "utf16le": b"\xff\xfe" + text.encode("utf-16-le"),
        "utf16be": b"\xfe\xff" + text.encode("utf-16-be"),
        "utf16le-bare": text.encode("utf-16-le"),
        "bom": b"\xef\xbb\xbf" + text.encode("ascii"),
    }.get(form, text.encode("ascii"))
    sys.stdout.buffer.write(out)


if __name__ == "__main__":
    main()
