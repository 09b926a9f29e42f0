#!/usr/bin/env bash
# scripts/install-packages against a stand-in apt-get that another apt's lock holds back for
# a number of tries: it waits and tries again, tells the lock from other failures, and gives
# up once its wait is spent. dpkg-query stands in too, saying that nothing is installed.
# Usage: install_packages_test.sh SCRIPT
set -euo pipefail
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/in_work_dir.sh"
mkdir bin
cat >bin/apt-get <<'FAKE'
#!/usr/bin/env bash
# Fails with the lock's message while the count in locked is above 0, then as $APT_RESULT says.
echo "$*" >>calls
n=$(cat locked)
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) >locked
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
[ "$APT_RESULT" = ok ] || { echo "E: Unable to locate package nosuch" >&2; exit 100; }
FAKE
printf '#!/bin/sh\nexit 1\n' >bin/dpkg-query
printf '#!/bin/sh\nexec "$@"\n' >bin/sudo
chmod +x bin/*
# LOCKED TRIES|RESULT|WAIT (s)|STATUS|apt-get CALLS
while IFS='|' read -r locked result wait status calls; do
  echo "$locked" >locked
  : >calls
  got=0
  PATH="$PWD/bin:$PATH" APT_RESULT=$result POWERLAW_APT_LOCK_WAIT=$wait "$script" build \
    >/dev/null 2>err || got=$?
  [ "$got" = "$status" ] && [ "$(wc -l <calls)" = "$calls" ] ||
    fail "locked $locked times, $result, wait $wait: status $got with $(wc -l <calls) calls of apt-get, expected $status with $calls"
  grep -q -v -- '-o DPkg::Lock::Timeout='"$wait" calls &&
    fail "apt-get was not asked to wait $wait s for the lock: $(cat calls)"
done <<'CASES'
0|ok|600|0|2
2|ok|600|0|4
0|fail|600|100|1
9|ok|0|100|1
CASES
echo "install-packages: all checks passed"
