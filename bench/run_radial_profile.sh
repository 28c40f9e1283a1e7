#!/bin/sh
# Builds and runs bench_radial_profile, then its pyFAI/numpy/scipy peer on the same
# frame, which times qelm's profiles in turn with pyFAI's
# (needs python3-numpy, python3-scipy, python3-pyfai).
# Usage: bench/run_radial_profile.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target bench_radial_profile -j4 >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench_radial_profile" "$scratch"
/usr/bin/python3 "$here/radial_profile_peer.py" "$scratch" "$build/bench_radial_profile"
