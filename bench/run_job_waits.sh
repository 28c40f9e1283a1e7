#!/bin/sh
# Builds qelm and prints the display-less jobs' times with OpenMP's default
# waits, with short waits and as qelm chooses, paired, on the machine as it is
# and with every core busy (needs python3-fabio, python3-h5py, hdf5plugin).
# Usage: bench/run_job_waits.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target qelm -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$here/job_waits.py" "$build/bin/qelm" "$scratch"
