#!/bin/sh
# Builds qelm and bench_launch_read and prints, beside their peers, the
# process start, the display-less conversion of three frames, the start to
# "-exit" and to the first picture drawn under an Xvfb server of its own (with
# silx's Plot2D beside it), and the in-process reads.
# Usage: bench/run_launch.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target qelm -j4 >/dev/null  # also picks up new benchmark sources
cmake --build "$build" --target bench_launch_read bench_first_picture -j4 >/dev/null
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
for n in $(seq 140 180); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    DISPLAY=":$n"
    export DISPLAY
    break
done
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
QELM_FIRST_PICTURE_SHIM="$build/libbench_first_picture.so" /usr/bin/python3 "$here/launch_bench.py" "$build/bin/qelm" "$build/bench_launch_read" "$scratch"
