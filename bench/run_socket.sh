#!/bin/sh
# Times socket rounds ("load_image" of a 4096 x 4096 SMV frame, two files in
# turn, plus "colors Invert") beside a trivial command, python3-fabio reading
# the same frame and a python loopback echo; then data collection's queue of
# loads (a burst and 20 Hz of Eiger masters) with the longest wait of an X
# event. Uses $DISPLAY, else an Xvfb of its own.
# Usage: bench/run_socket.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target qelm bench_x_event_wait -j4 >/dev/null
scratch=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -z "$DISPLAY" ]; then
  n=170
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 2400x2000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  sleep 2
  DISPLAY=":$n"
  export DISPLAY
fi
/usr/bin/python3 "$here/socket_bench.py" "$(cd "$build" && pwd)/bin/qelm" "$scratch" \
  "$(cd "$build" && pwd)/bench_x_event_wait"
