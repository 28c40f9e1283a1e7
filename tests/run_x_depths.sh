#!/usr/bin/env bash
# Runs the X tests (suites whose names begin with "X") of the test binary on
# three Xvfb servers of its own: depth 8 (PseudoColor), 16 and 24 (TrueColor),
# each large enough to show the whole 1800-pixel image window.
# Usage: run_x_depths.sh path/to/qelm_tests [extra gtest arguments]
set -uo pipefail
tests=$1; shift
status=0
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; }
trap cleanup EXIT

# Starts Xvfb of depth $1 on the first display number it can take; sets
# server_pid and server_display.
start_server() {
  for n in $(seq 140 240); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 2400x2000x"$1" -nolisten tcp -noreset >/dev/null 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do
      kill -0 "$server_pid" 2>/dev/null || break   # lost the number to another server
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then server_display=":$n"; return 0; fi
      sleep 0.1
    done
    kill "$server_pid" 2>/dev/null
    server_pid=""
  done
  return 1
}

for depth in 8 16 24; do
  if ! start_server "$depth"; then echo "no Xvfb of depth $depth could be started"; status=1; continue; fi
  echo "=== depth $depth on $server_display"
  DISPLAY="$server_display" "$tests" --gtest_filter='X*' "$@" || status=1
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
done
exit $status
