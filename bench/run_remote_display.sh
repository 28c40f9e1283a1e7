#!/bin/sh
# Builds qelm, the delaying proxy and the bare Motif window, and prints qelm's start-up and common actions, directly and through
# a 10 ms round-trip proxy, with their X round trips and bytes, beside the bare window; then the bytes and times of
# start-up, a contrast change, a zoom and a pan through links of 10 ms round trip and 100 and 10 Mbit/s, on a
# 1920 x 1080 and a 3840 x 2160 screen; then the Magnify window's click and drag through 100 and 10 Mbit/s on both
# screens, with RENDER and on servers without it.
# Usage: bench/run_remote_display.sh [build-dir] [runs]
# QELM_REMOTE_DISPLAYS="S P0 P5 SMALL L1 L2 L3 L4 L5 L6 PS PSMALL M1 .. M8" names
# the display numbers to use (the 3840 x 2160 Xvfb server, the counting proxy,
# the delaying proxy, the 1920 x 1080 server, the six proxies of the links, the
# 3840 x 2160 and 1920 x 1080 servers without RENDER, the eight Magnify
# proxies); else free ones are found.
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
    server=$1 p0=$2 p5=$3 small=$4
    shift 4
    links=$(echo "$1 $2 $3 $4 $5 $6" | tr ' ' ,)
    plain=$7 plain_small=$8
    shift 8
    magnify=$(echo "$@" | tr ' ' ,)
else
    server=$(free_display 150)
    p0=$(free_display $((server + 1)))
    p5=$(free_display $((p0 + 1)))
    small=$(free_display $((p5 + 1)))
    links="" n=$small
    for _ in 1 2 3 4 5 6; do
        n=$(free_display $((n + 1)))
        links="$links${links:+,}$n"
    done
    plain=$(free_display $((n + 1)))
    plain_small=$(free_display $((plain + 1)))
    magnify="" n=$plain_small
    for _ in 1 2 3 4 5 6 7 8; do
        n=$(free_display $((n + 1)))
        magnify="$magnify${magnify:+,}$n"
    done
fi
scratch=$(mktemp -d)
xvfb_pids=""
cleanup() {
    for p in $xvfb_pids; do kill "$p" 2>/dev/null; done
    rm -rf "$scratch"
}
trap cleanup EXIT
for spec in "$server 3840x2160x24" "$small 1920x1080x24" "$plain 3840x2160x24 -extension RENDER" \
    "$plain_small 1920x1080x24 -extension RENDER"; do
    set -- $spec
    Xvfb ":$1" -screen 0 "$2" $3 $4 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pids="$xvfb_pids $!"
    for _ in $(seq 50); do DISPLAY=":$1" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
done
/usr/bin/python3 "$here/remote_display.py" "$build" "$scratch" "$server" "$p0" "$p5" "$runs" "$small" "$links" \
    "$plain,$plain_small" "$magnify"
