#!/bin/sh
# Builds and runs bench_map, then its python3 peer on the same frame.
# Usage: bench/run_map.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target bench_map -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench_map" "$scratch/frame.i32"
/usr/bin/python3 "$here/map_peer.py" "$scratch/frame.i32"
