#!/usr/bin/env bash
# Installs the build tree under a scratch prefix, as a packager would, and
# runs the installed program from another folder on a file for each of its
# modules: it finds them relative to itself, not in the build tree.
# Usage: tests/install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
qelm="$prefix/bin/qelm"
cd "$prefix"
fail() { echo "install_test: $*" >&2; exit 1; }

[ -f "$prefix/share/man/man1/qelm.1" ] || fail "no manual page installed"
"$qelm" -version 2>&1 | grep -q "Qelm Version" || fail "-version"
/usr/bin/python3 -c "import h5py, numpy; h5py.File('frame.h5', 'w')['/entry/data/data'] = numpy.ones((1, 40, 30), numpy.uint16)"
for input in frame.h5 "$source/tests/fixtures/cbf/plain_20x12.cbf" "$source/tests/fixtures/cbf/pilatus_63x41.cbf" \
             "$source/tests/fixtures/arrays/tiff_wide_32768.tif" "$source/samples/sample.img"; do
  "$qelm" -sa -printheader "$input" >header.txt 2>&1 || { cat header.txt >&2; fail "header of $input"; }
done
for output in out.jpg out.tif out.img; do
  "$qelm" -sa "$source/samples/sample.img" "$output" >/dev/null 2>&1 || fail "writing $output"
  [ -s "$output" ] || fail "$output is empty"
done
# Window mode loads the windows' module, which then finds no display.
if "$qelm" -display :no-such-display "$source/samples/sample.img" >window.txt 2>&1; then fail "window mode without a display"; fi
grep -q "Can not open display" window.txt || { cat window.txt >&2; fail "window mode did not reach the toolkit"; }
echo "install_test: the installed program and its modules work from $prefix"
