#!/bin/sh
# Builds and runs bench_zoom, then its python3 peer on the same frame.
# Usage: bench/run_zoom.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target bench_zoom -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench_zoom" "$scratch/frame.i32"
/usr/bin/python3 "$here/zoom_peer.py" "$scratch/frame.i32"
