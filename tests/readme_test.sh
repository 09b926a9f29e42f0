#!/usr/bin/env bash
# The README's examples say what they print: its indented lines `$ command` are run in order, in
# one shell, in a new empty folder with the programs and scripts on the PATH (as the README
# sets up), and what each prints, standard output and standard error together, must be the
# indented lines that follow it up to the next command or the end of the block. They are run
# twice, in the C locale (as where no locale is set) and in C.UTF-8, and must print the same
# in both.
# Usage: readme_test.sh README BINDIR SCRIPTSDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
readme=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export PATH="$(cd "$2" && pwd):$(cd "$3" && pwd):$PATH"
# A build with AddressSanitizer runs under faketime's preloaded library too.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
. "$here/in_work_dir.sh"
mkdir expected

# The commands, each run in braces with its output to a file of its own; $? goes on to the next.
n=0
in_block=0
while IFS= read -r line; do
  if [[ $line == "    \$ "* ]]; then
    n=$((n + 1))
    printf '%s\n' "${line#    \$ }" >"expected/command$n"
    : >"expected/output$n"
    printf '{ %s\n} </dev/null >../output%d 2>&1; status=$?; (exit $status)\n' "${line#    \$ }" "$n" \
      >>commands.sh
    in_block=1
  elif [[ $in_block == 1 && $line == "    "* ]]; then
    printf '%s\n' "${line#    }" >>"expected/output$n"
  else
    in_block=0
  fi
done <"$readme"
[ "$n" -gt 0 ] || fail "$readme shows no command as '    \$ command'"

failed=0
for locale in C C.UTF-8; do
  mkdir "$locale" "$locale/examples"
  (cd "$locale/examples" && LC_ALL=$locale bash ../../commands.sh) || true
  for ((i = 1; i <= n; i++)); do
    if ! cmp -s "expected/output$i" "$locale/output$i"; then
      failed=1
      {
        echo "FAIL: in the $locale locale, README command $i, \$ $(cat "expected/command$i")"
        echo "  printed (+) where the README shows (-):"
        diff "expected/output$i" "$locale/output$i" | sed -n 's/^</  -/p; s/^>/  +/p' || true
      } >&2
    fi
  done
done
[ "$failed" = 0 ] || fail "where the program is right, the README's example is to be brought up to date"
echo "README: all $n commands printed what it shows, in the C and C.UTF-8 locales"
