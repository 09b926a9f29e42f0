#!/usr/bin/env bash
# The manual page renders with man -l, groff reports no warnings on it, and it has the usual
# sections and the EXTRA ones named, these in the order given (OPTIONS where a reader looks
# for them, before the long ones).
# Usage: man_test.sh PAGE [EXTRA...]
set -euo pipefail
page=$1
shift
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff warns: $warnings" >&2; exit 1; }
text=$(MANWIDTH=80 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/man_test.$$") || true
warnings=$(cat "${TMPDIR:-/tmp}/man_test.$$"); rm -f "${TMPDIR:-/tmp}/man_test.$$"
[ -z "$warnings" ] || { echo "FAIL: man warns: $warnings" >&2; exit 1; }
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES "SEE ALSO" "$@"; do
  grep -q "^$section\$" <<<"$text" || { echo "FAIL: no $section section" >&2; exit 1; }
done
order=$(grep -x -n -F "$(printf '%s\n' "$@")" <<<"$text" | cut -d: -f2 | paste -sd ' ')
[ "$order" = "$*" ] || { echo "FAIL: the sections are in the order $order, not $*" >&2; exit 1; }
echo "manual page: all checks passed"
