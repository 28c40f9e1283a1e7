#!/bin/sh
# Reads a ".qel" list and a DPS peak list of 1,000,000 and 2,000,000 spots
# into the prediction list (bench_spot_files), beside numpy parsing the same
# numbers (np.loadtxt and the faster np.fromstring with sep), timed inside
# the interpreter, and `wc -l` reading the file.
# Usage: bench/run_spot_files.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target bench_spot_files -j3 >/dev/null
bench="$(cd "$build" && pwd)/bench_spot_files"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for n in 1000000 2000000; do
  /usr/bin/python3 - "$scratch" "$n" <<'PY'
import random, sys
d, n = sys.argv[1], int(sys.argv[2])
random.seed(7)
rows = ["%.2f %.2f %.2f\n" % (random.uniform(0, 4096), random.uniform(0, 4096), random.uniform(0, 50)) for _ in range(n)]
open(d + "/list.qel", "w").write("".join(rows))
open(d + "/peaks.file", "w").write("DPS-PF A1.0\n" + "".join(r.rsplit(" ", 1)[0] + "\n" for r in rows))
PY
  echo "=== $n spots ($(du -m "$scratch/list.qel" | cut -f1) MB .qel)"
  "$bench" "$scratch/list.qel" "$scratch/peaks.file"
  /usr/bin/python3 - "$scratch/list.qel" <<'PY'
import sys, time
import numpy as np
path = sys.argv[1]
text = open(path).read()
t = time.perf_counter(); a = np.fromstring(text, sep=" "); t = time.perf_counter() - t
print("numpy np.fromstring(sep=' '): %d numbers, %.4f s" % (a.size, t))
t = time.perf_counter(); b = np.loadtxt(path); t = time.perf_counter() - t
print("numpy np.loadtxt: %d rows, %.4f s" % (b.shape[0], t))
PY
  /usr/bin/python3 -c 'import subprocess,sys,time; t=time.perf_counter(); subprocess.run(["wc","-l",sys.argv[1]],stdout=subprocess.DEVNULL,check=True); print("wc -l: %.4f s" % (time.perf_counter()-t))' "$scratch/list.qel"
done
