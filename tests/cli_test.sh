#!/usr/bin/env bash
# powerlaw's command line as a user types it: --help, -h and --version answer, any other
# argument is refused, and none of them makes, replaces or touches r.txt; an answer that
# cannot be written is an error.
# Usage: cli_test.sh POWERLAW VERSION [EMULATOR...]
set -euo pipefail
powerlaw=$1 version=$2
shift 2
emulator=("$@")
. "$(dirname "$0")/in_work_dir.sh"
failures=0
fail() { # reports, and goes on to the other cases
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A kept r.txt, old enough that a rewrite of it would show in its modification time too.
printf 'kept\r\n' >r.txt
touch -d '2020-01-01 00:00:00 UTC' r.txt
kept=$(stat -c '%s %Y' r.txt)

hint="Try 'powerlaw --help' for more information."
# --help points to the manual: the page on POSIX, the text beside the program on Windows.
manual='powerlaw(1)'
case "${emulator[*]}" in *wine*) manual=powerlaw.txt ;; esac
# /? answers on Windows as --help does; elsewhere it is an argument like any other.
slash_help="2||powerlaw: unexpected argument '/?'\\n$hint|'/?'"
case "${emulator[*]}" in *wine*) slash_help="0|usage: powerlaw*See $manual.*--version*||'/?'" ;; esac
# STATUS, STDOUT (a glob), STDERR (exact), then the arguments. A Windows program's CRs are
# dropped from what it prints.
while IFS='|' read -r status out err args; do
  eval "set -- $args"
  got=0
  "${emulator[@]}" "$powerlaw" "$@" >stdout 2>stderr || got=$?
  o=$(tr -d '\r' <stdout) e=$(tr -d '\r' <stderr)
  [ "$got" = "$status" ] || fail "$args: status $got, expected $status"
  # shellcheck disable=SC2053 # a glob, on purpose
  [[ $o == $out ]] || fail "$args: stdout was '$o'"
  [ "$e" = "$(printf "$err")" ] || fail "$args: stderr was '$e'"
  [ "$(stat -c '%s %Y' r.txt)" = "$kept" ] || fail "$args: r.txt was touched"
done <<CASES
0|usage: powerlaw*See $manual.*--version*||--help
0|usage: powerlaw*||-h
0|powerlaw $version||--version
0|powerlaw $version||--version --help
$slash_help
2||powerlaw: unexpected argument '-o'\n$hint|-o out.txt
2||powerlaw: unexpected argument 'foo'\n$hint|foo
2||powerlaw: unexpected argument '--bogus'\n$hint|--help --bogus
2||powerlaw: unexpected argument ''\n$hint|''
2||powerlaw: unexpected argument \$'a\\\\nb'\n$hint|\$'a\\nb'
2||powerlaw: unexpected argument \$'\\\\e[31mred'\n$hint|\$'\\e[31mred'
CASES
[ ! -e out.txt ] || fail "-o out.txt made out.txt"

# Refused where there is no r.txt: none is made.
rm r.txt
"${emulator[@]}" "$powerlaw" --bogus 2>/dev/null && fail "--bogus succeeded"
[ ! -e r.txt ] || fail "--bogus made r.txt"

# The answer written nowhere is an error, with a message; and still no r.txt.
if [ -e /dev/full ]; then
  for a in --help --version; do
    got=0
    "${emulator[@]}" "$powerlaw" "$a" >/dev/full 2>stderr || got=$?
    [ "$got" = 2 ] || fail "$a >/dev/full: status $got"
    grep -q "^powerlaw: write error: No space left on device" stderr ||
      fail "$a >/dev/full said: $(cat stderr)"
  done
fi
[ ! -e r.txt ] || fail "--help made r.txt"

[ "$failures" = 0 ] || exit 1
echo "powerlaw command line: all checks passed"
