#!/usr/bin/env bash
# A manual page's examples do what it shows, as the page renders: each line `$ command` of its
# EXAMPLES section, as man shows it (in C.UTF-8), is run in order in one shell, in a new empty
# folder with the programs and scripts on the PATH, and what it prints, standard output and
# standard error together, must be the lines under it at the same indent, up to the next
# command or the end of the block. A CR before a line's end is dropped from what is printed,
# as a terminal shows none. The page as rendered for Windows must show none of the commands
# that need a POSIX shell and its tools.
# Usage: man_examples_test.sh PAGE BINDIR SCRIPTSDIR
set -euo pipefail
page=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export PATH="$(cd "$2" && pwd):$(cd "$3" && pwd):$PATH" LC_ALL=C.UTF-8
# A build with AddressSanitizer runs under faketime's preloaded library too.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
here=$(cd "$(dirname "$0")" && pwd)
. "$here/in_work_dir.sh"
mkdir expected examples

MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^EXAMPLES$/,/^[A-Z]/p' >examples.txt
# The commands, each run in braces with its output to a file of its own; $? goes on to the next.
n=0
indent=""
while IFS= read -r line; do
  if [[ $line =~ ^(\ +)\$\ (.*)$ ]]; then
    n=$((n + 1))
    indent=${BASH_REMATCH[1]}
    printf '%s\n' "${BASH_REMATCH[2]}" >"expected/command$n"
    : >"expected/output$n"
    printf '{ %s\n} </dev/null >../output%d 2>&1; status=$?; (exit $status)\n' "${BASH_REMATCH[2]}" "$n" \
      >>commands.sh
  elif [[ -n $indent && $line == "$indent"* && $line != "$indent "* ]]; then
    printf '%s\n' "${line#"$indent"}" >>"expected/output$n"
  else
    indent=""
  fi
done <examples.txt
[ "$n" -gt 0 ] || fail "$page shows no command as '\$ command' in its EXAMPLES"

# Every program the examples call is here: one that is not fails the test naming it, before
# any example runs, rather than as an example that printed the wrong thing.
missing=$(SHELL_WORDS="$(compgen -b -k)" python3 - expected/command* <<'PY'
import os, shlex, shutil, sys
shell_words = set(os.environ["SHELL_WORDS"].split())
after = {"|", "||", "&&", ";", "&", "(", "{", "!", "then", "do", "else", "time"}
for path in sys.argv[1:]:
    lexer = shlex.shlex(open(path).read(), posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    at_command = True
    for token in lexer:
        if at_command and "=" not in token and token not in after and token not in shell_words \
                and shutil.which(token) is None:
            print(token)
        at_command = token in after or (at_command and "=" in token)
PY
)
[ -z "$missing" ] || fail "$(basename "$page")'s examples call $(sort -u <<<"$missing" | paste -sd ' ' |
  sed 's/ /, /g'), not installed here (scripts/install-packages test installs what they need)"

(cd examples && bash ../commands.sh) || true
failed=0
for ((i = 1; i <= n; i++)); do
  sed -i 's/\r$//' "output$i"
  if ! cmp -s "expected/output$i" "output$i"; then
    failed=1
    {
      echo "FAIL: $(basename "$page"), example $i, \$ $(cat "expected/command$i")"
      echo "  printed (+) where the page shows (-):"
      diff "expected/output$i" "output$i" | sed -n 's/^</  -/p; s/^>/  +/p' || true
    } >&2
  fi
done

# The text for Windows: its examples are for cmd, with no prompt, and none of them needs a POSIX
# shell or its tools.
# Rendered as the ZIP's text is.
cmake -DGROFF="$(command -v groff)" -DPAGE="$page" -DOUT=windows.crlf \
  -P "$here/../packaging/man-to-text.cmake"
tr -d '\r' <windows.crlf | sed -n '/^EXAMPLES$/,/^[A-Z]/p' >windows.txt
grep -q '[a-z]' windows.txt || { failed=1; echo "FAIL: the Windows text has no examples" >&2; }
# The commands and what they print are indented further than the text around them.
if grep -n -E '^ {10,}(\$ |.*(faketime|sed |plot-samples|cmp |diff |touch |> ?r\.txt|\| ))' windows.txt >&2; then
  failed=1
  echo "FAIL: the Windows text of $(basename "$page") shows the commands above, which need a POSIX shell" >&2
fi
[ "$failed" = 0 ] || fail "where the program is right, the page's example is to be brought up to date"
echo "$(basename "$page"): all $n examples printed what it shows"
