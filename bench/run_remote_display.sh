#!/bin/sh
# Builds qelm, the delaying proxy and the bare Motif window, and prints qelm's start-up and common actions, directly and through
# a 10 ms round-trip proxy, with their X round trips, beside the bare window.
# Usage: bench/run_remote_display.sh [build-dir] [runs]
# QELM_REMOTE_DISPLAYS="S P0 P5" names the display numbers to use (the Xvfb
# server, the counting proxy, the delaying proxy); else free ones are found.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-7}
cmake --build "$build" --target qelm -j4 >/dev/null
cmake --build "$build" --target bench_x_delay_proxy bench_bare_motif_window -j4 >/dev/null
free_display() {
    for n in $(seq "$1" 199); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return; }
    done
}
if [ -n "$QELM_REMOTE_DISPLAYS" ]; then
    set -- $QELM_REMOTE_DISPLAYS
    server=$1 p0=$2 p5=$3
else
    server=$(free_display 150)
    p0=$(free_display $((server + 1)))
    p5=$(free_display $((p0 + 1)))
fi
scratch=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
Xvfb ":$server" -screen 0 3840x2160x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=":$server" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
/usr/bin/python3 "$here/remote_display.py" "$build" "$scratch" "$server" "$p0" "$p5" "$runs"
