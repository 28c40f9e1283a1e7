#!/usr/bin/python3
"""The numpy peer of bench_map: the same table lookup, pixels = table[values],
on the frame bench_map wrote (little-endian int32, 4148 x 4362)."""
import sys
import time

import numpy as np


def best(runs, work):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        work()
        times.append(time.perf_counter() - t0)
    return min(times)


def main(path):
    frame = np.fromfile(path, dtype="<i4").reshape(4362, 4148)
    table = (0xFF000000 + np.arange(65536, dtype=np.uint64) * 0x010101 % (1 << 24)).astype(np.uint32)
    out = np.empty(frame.shape, dtype=np.uint32)
    lookup = best(5, lambda: np.take(table, frame, out=out))
    copy = best(5, lambda: np.copyto(out, frame, casting="unsafe"))
    pixels = frame.size
    for name, s in (("numpy np.take(table, values), 1 thread", lookup),
                    ("numpy copy of the frame (np.copyto)", copy)):
        print("  %-44s %7.2f ms  %7.1f Mpixel/s  %6.2f GB/s" % (name, s * 1e3, pixels / s / 1e6,
                                                               pixels * 4 / s / 1e9))


if __name__ == "__main__":
    main(sys.argv[1])
