#!/bin/sh
# Builds bench_background, times the background estimation on a 4096 x 4096
# frame of a few hundred spots (Apply's Local Subtract 100% and Radial, whole
# and by steps) beside the memcpy of the frame, then the numpy/scipy peer
# doing the same steps on the same frame.
# Usage: bench/run_background.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target qelm -j4 >/dev/null  # also picks up new benchmark sources
cmake --build "$build" --target bench_background -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench_background" "$scratch/frame.raw"
OMP_NUM_THREADS=1 /usr/bin/python3 "$here/background_peer.py" "$scratch/frame.raw" 4096
