#!/bin/sh
# Run before and after the tests that start programs under wine, many at a time. "start" makes
# wine's prefix, or brings it up to date, and starts a server that stays up while they run, so
# that no test starts the server or sets up the prefix itself while others do the same; "stop"
# ends that server, if it was started here, once they are done.
# Usage: wine_server.sh start|stop (in the folder where start notes the server it started)
set -e
started=wine_server_started
if [ "$1" = stop ]; then
  if [ -e "$started" ]; then
    rm -f "$started"
    wineserver -k 2>/dev/null || true
  fi
  echo "wine: done"
  exit 0
fi
prefix=${WINEPREFIX:-$HOME/.wine}
# The server runs in the prefix's folder, which must be there before it starts.
mkdir -p "$prefix"
# The server and the programs wineboot starts outlive this script: their output goes to a file,
# so that none holds the pipe that ctest reads this test's output from.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rm -f "$started"
# Status 2: a server of this prefix runs already. One that a build's test discovery left ends
# a few seconds after its last program, and is waited for; one that runs on, another
# program's, serves as well. A minute's persistence ends the server if "stop" never comes.
status=0
wineserver -p60 </dev/null >>"$log" 2>&1 || status=$?
if [ "$status" = 2 ]; then
  timeout 10 wineserver -w || true
  status=0
  wineserver -p60 </dev/null >>"$log" 2>&1 || status=$?
fi
case $status in
0) : >"$started" ;;
2) ;;
*) cat "$log"; echo "FAIL: wineserver -p60: status $status" >&2; exit 1 ;;
esac
wineboot --init </dev/null >>"$log" 2>&1 || { cat "$log"; echo "FAIL: wineboot --init failed" >&2; exit 1; }
echo "wine: the prefix $prefix is ready, and its server running"
