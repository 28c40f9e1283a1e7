#!/bin/sh
# Times socket rounds ("load_image" of a 4096 x 4096 SMV frame, two files in
# turn, plus "colors Invert") beside a trivial command, python3-fabio reading
# the same frame and a python loopback echo. Uses $DISPLAY, else an Xvfb of its own.
# Usage: bench/run_socket.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target qelm -j4 >/dev/null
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
/usr/bin/python3 "$here/socket_bench.py" "$(cd "$build" && pwd)/bin/qelm" "$scratch"
