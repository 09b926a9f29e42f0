#!/usr/bin/env python3
"""The page gzipped (gzip -9, as a static host would serve it) within the budget that
docs/web.md states, in its line 'Budget: N kB gzipped' (kB of 1000 bytes).

Usage: page_size.py PAGE.html docs/web.md
"""
import gzip
import re
import sys

page, doc = sys.argv[1:3]
m = re.search(r"^Budget: ([0-9]+) kB gzipped", open(doc, encoding="utf-8").read(), re.M)
if not m:
    sys.exit(f"{doc}: no line 'Budget: N kB gzipped'")
budget = int(m.group(1)) * 1000
data = open(page, "rb").read()
size = len(gzip.compress(data, 9))
print(f"{page}: {len(data)} bytes, {size} gzipped; budget {budget}")
sys.exit(0 if size <= budget else 1)
