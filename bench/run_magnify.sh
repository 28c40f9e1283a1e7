#!/bin/sh
# Builds and runs bench_magnify, then its numpy peer on the same region.
# Usage: bench/run_magnify.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target bench_magnify -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench_magnify" "$scratch/region.i32"
/usr/bin/python3 "$here/magnify_peer.py" "$scratch/region.i32"
