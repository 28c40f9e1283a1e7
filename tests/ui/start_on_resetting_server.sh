#!/usr/bin/env bash
# Starts the viewer COUNT times in a row (default 50) on a fresh Xvfb of its
# own started without "-noreset": such a server resets whenever its last client
# leaves, as a bare server of a beamline script or a CI job does. Each start
# shows the sample image and ends ("-exit"); every one must come up, that is
# end with status 0 after its first picture. Nothing is timed.
# Usage: start_on_resetting_server.sh path/to/qelm [COUNT]
set -uo pipefail
qelm=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
count=${2:-50}
here=$(cd "$(dirname "$0")" && pwd)
sample="$here/../../samples/sample.img"
logs=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$logs"
}
trap cleanup EXIT

# The first free display number; the server is ready once its socket is
# there (a client connecting earlier waits, and a probe client would make the
# server reset before the first start).
for n in $(seq 140 240); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 2400x2000x24 -nolisten tcp >/dev/null 2>&1 &
  server_pid=$!
  for _ in $(seq 300); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$server_pid" 2>/dev/null; then break; fi
  kill "$server_pid" 2>/dev/null
  server_pid=""
done
if [ -z "$server_pid" ]; then echo "no Xvfb could be started"; exit 1; fi
export DISPLAY=":$n"

failed=0
for i in $(seq "$count"); do
  (cd "$logs" && env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER "$qelm" -exit "$sample" >/dev/null 2>"$logs/err")
  status=$?
  if [ "$status" -ne 0 ] || ! grep -q "Scale factor: " "$logs/err"; then
    echo "start $i of $count failed with status $status:"
    cat "$logs/err"
    failed=$((failed + 1))
  fi
done
echo "$((count - failed)) of $count starts came up on a resetting server ($DISPLAY)"
[ "$failed" -eq 0 ]
