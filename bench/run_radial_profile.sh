#!/bin/sh
# Builds and runs bench_radial_profile, then its numpy/scipy/pyFAI peer on the same frame
# (needs python3-numpy, python3-scipy, python3-pyfai).
# Usage: bench/run_radial_profile.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target bench_radial_profile -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench_radial_profile" "$scratch"
/usr/bin/python3 "$here/radial_profile_peer.py" "$scratch"
