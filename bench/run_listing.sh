#!/bin/sh
# Lists directories of 25,000 and 100,000 image files with the Load window's
# listing core and with list_files filling an XmList (under an Xvfb server of
# its own), beside `ls -1v` and python3 os.scandir with a natural-sort key.
# Usage: bench/run_listing.sh [build-dir]   (default: build beside this folder)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
cmake --build "$build" --target bench_listing -j4 >/dev/null
bench="$(cd "$build" && pwd)/bench_listing"
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"; }
trap cleanup EXIT
for n in $(seq 170 240); do
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  DISPLAY=":$n"; export DISPLAY
  break
done
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

seconds() {  # wall seconds of a command
  /usr/bin/python3 -c 'import subprocess,sys,time; t=time.perf_counter(); subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,check=True); print("%.4f" % (time.perf_counter()-t))' "$@"
}
for count in 25000 100000; do
  dir="$scratch/d$count"
  /usr/bin/python3 -c 'import os,sys
d,n=sys.argv[1],int(sys.argv[2]); os.makedirs(d)
for i in range(n): open(os.path.join(d,"frame_%d.img" % (i+1)),"w").close()
for i in range(n//10): open(os.path.join(d,"notes_%d.txt" % i),"w").close()' "$dir" "$count"
  echo "=== $count image files (and $((count / 10)) other files)"
  "$bench" "$dir" "*.img"
  echo "ls -1v: first $(seconds ls -1v "$dir") s, again $(seconds ls -1v "$dir") s"
  /usr/bin/python3 - "$dir" <<'PY'
import fnmatch, os, re, sys, time
def key(name):
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", name)]
d = sys.argv[1]
for run in ("first", "again"):
    t = time.perf_counter()
    names = sorted((e.name for e in os.scandir(d) if fnmatch.fnmatch(e.name, "*.img")), key=key)
    print("python3 os.scandir + natural sort: %s %.4f s (%d names)" % (run, time.perf_counter() - t, len(names)))
PY
done
