#!/usr/bin/env bash
# Runs the X tests (suites whose names begin with "X") of the test binary on
# Xvfb servers of its own: depth 8 (PseudoColor), 16 and 24 (TrueColor),
# each the size the layout was made for (3840 x 2160). Under scripts/test,
# which runs the X tests themselves on 24-bit servers of that size (it names
# them in QELM_X_SERVERS_SPEC), the depth-24 pass would repeat that run,
# test for test, and is left out. The passes run side by side (the tests
# mostly wait on their viewers, and every test names its files after its own
# process), each pass's output printed whole when it ends. Each suite runs in
# a process of its own, as under CTest: a suite that builds windows in the
# test process holds that connection's colour cells and toolkit state until
# its process ends, which must not starve the viewers of later suites on a
# PseudoColor server.
# Usage: run_x_depths.sh path/to/qelm_tests [--shard K/N] [extra gtest arguments]
#   (--shard K/N runs every Nth suite from the Kth on, so that CTest can run
#   the passes' parts side by side with the other tests instead of one long
#   test at the end; with extra arguments, one process per depth runs what
#   they select)
set -uo pipefail
tests=$1; shift
shard=1; shards=1
if [ "${1:-}" = --shard ]; then
  shard=${2%/*}; shards=${2#*/}; shift 2
fi
status=0
server_pids=()
logs=$(mktemp -d)
cleanup() { for p in "${server_pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$logs"; }
trap cleanup EXIT

# Starts Xvfb of depth $1 on a display number the server takes itself
# (-displayfd: it writes the number it could listen on), so that passes
# started side by side never both take one number and share a server; adds
# its pid to server_pids and sets server_display.
start_server() {
  local numbers pid n=""
  numbers=$(mktemp)
  Xvfb -displayfd 3 -screen 0 3840x2160x"$1" -nolisten tcp -noreset 3>"$numbers" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    n=$(head -n 1 "$numbers")
    [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
    n=""
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numbers"
  if [ -z "$n" ]; then kill "$pid" 2>/dev/null; return 1; fi
  server_pids+=("$pid")
  server_display=":$n"
}

# Runs the X tests on the current DISPLAY, one process per suite.
run_pass() {
  if [ $# -gt 0 ]; then "$tests" --gtest_filter='X*' "$@"; return; fi
  local suite fail=0 index=0
  for suite in $("$tests" --gtest_list_tests --gtest_filter='X*' | grep -v -e '^ ' -e '^Running'); do
    index=$((index + 1))
    [ $(((index - 1) % shards + 1)) -eq "$shard" ] || continue
    "$tests" --gtest_filter="$suite*" || fail=1
  done
  return $fail
}

depths="8 16 24"
[ -n "${QELM_X_SERVERS_SPEC:-}" ] && depths="8 16"
declare -A pass_pid
for depth in $depths; do
  if ! start_server "$depth"; then echo "no Xvfb of depth $depth could be started"; status=1; continue; fi
  echo "=== depth $depth on $server_display" >"$logs/$depth"
  DISPLAY="$server_display" run_pass "$@" >>"$logs/$depth" 2>&1 &
  pass_pid[$depth]=$!
done
for depth in $depths; do
  [ -n "${pass_pid[$depth]:-}" ] || continue
  wait "${pass_pid[$depth]}" || { status=1; echo "=== depth $depth FAILED" >>"$logs/$depth"; }
  cat "$logs/$depth"
done
exit $status
