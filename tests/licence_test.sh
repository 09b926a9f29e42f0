#!/usr/bin/env bash
# The licence is given twice: in LICENSE, and in the package's copyright file, in Debian's
# machine-readable form, from which the ZIP's copyright.txt is made. The copyright line and the
# licence's text must be the same in both.
# Usage: licence_test.sh LICENSE COPYRIGHT
set -euo pipefail
licence=$1 copyright=$2
# The text of the copyright file's "License: MIT" paragraph, its one-space indent and its
# lone "." lines (blank lines) undone.
text=$(awk '/^License: MIT$/ { n++; next } n == 2 && /^ / { print } n == 2 && !/^ / { exit }' \
  "$copyright" | sed 's/^ //; s/^\.$//')
[ -n "$text" ] || { echo "FAIL: $copyright has no License: MIT paragraph with its text" >&2; exit 1; }
# LICENSE: the title and the copyright line, then the same text.
[ "$(sed -n 1p "$licence")" = "MIT License" ] || { echo "FAIL: $licence is not headed MIT License" >&2; exit 1; }
holder=$(sed -n 's/^Copyright (c) //p' "$licence")
grep -qx "Copyright: $holder" "$copyright" ||
  { echo "FAIL: $copyright does not say Copyright: $holder, as $licence does" >&2; exit 1; }
diff <(sed -n '5,$p' "$licence") <(printf '%s\n' "$text") >&2 ||
  { echo "FAIL: the licence's text in $copyright (>) differs from $licence (<)" >&2; exit 1; }
echo "licence: LICENSE and the copyright file agree"
