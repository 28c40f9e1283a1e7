#!/bin/sh
# Builds qelm and times the SMV to SMV conversion beside python3-fabio.
# Usage: bench/run_smv.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target qelm -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$here/smv_bench.py" "$(cd "$build" && pwd)/bin/qelm" "$scratch"
