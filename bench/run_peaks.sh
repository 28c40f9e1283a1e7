#!/bin/sh
# Builds qelm and bench_peaks, makes a seeded 4096 x 4096 SMV frame of about
# 3000 Gaussian spots with python3-fabio, and prints the peak search's time,
# recall and precision (fast and thorough in-process, the "-find_peaks" job)
# beside a scipy peer on the same frame.
# Usage: bench/run_peaks.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target qelm -j4 >/dev/null  # also picks up new benchmark sources
cmake --build "$build" --target bench_peaks -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# width height spots seed sigma_min sigma_max
/usr/bin/python3 "$here/../tests/fixtures/make_peak_image.py" "$scratch/frame.img" "$scratch/truth.txt" \
    4096 4096 3000 7 0.8 2.0
OMP_NUM_THREADS=1 /usr/bin/python3 "$here/peaks_bench.py" "$build/bin/qelm" "$build/bench_peaks" \
    "$scratch/frame.img" "$scratch/truth.txt" "$scratch"
