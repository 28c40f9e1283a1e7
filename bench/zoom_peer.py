#!/usr/bin/python3
"""The scipy peer of bench_zoom: scipy.ndimage.uniform_filter over the frame,
then decimation to the displayed size, on the frame bench_zoom wrote
(little-endian int32, 4148 x 4362), for the box widths qelm uses there."""
import sys
import time

import numpy as np
from scipy import ndimage


def best(runs, work):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        work()
        times.append(time.perf_counter() - t0)
    return min(times)


def main(path):
    frame = np.fromfile(path, dtype="<i4").reshape(4362, 4148)
    scale = min(1800.0 / frame.shape[1], 1800.0 / frame.shape[0])
    out_h = max(1, int(np.rint(np.float32(frame.shape[0]) * np.float32(scale))))
    out_w = max(1, int(np.rint(np.float32(frame.shape[1]) * np.float32(scale))))
    rows = np.minimum((np.arange(out_h) / scale + 0.5).astype(int), frame.shape[0] - 1)
    cols = np.minimum((np.arange(out_w) / scale + 0.5).astype(int), frame.shape[1] - 1)
    for size in (3, 7):
        def shrink():
            smooth = ndimage.uniform_filter(frame, size=size, mode="nearest")
            return smooth[np.ix_(rows, cols)]
        s = best(5, shrink)
        print("  %-44s %7.2f ms  (1 thread)" % ("scipy uniform_filter(size=%d) + decimation" % size, s * 1e3))


if __name__ == "__main__":
    main(sys.argv[1])
