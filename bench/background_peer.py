#!/usr/bin/python3
"""The peer of bench_background: the same moving means of the valid pixels
(scipy.ndimage.uniform_filter, 9 x 9 and 11 x 11: the estimator's smoothing is
a mean, not a median) and the shell means about the centre (numpy.bincount)
on the frame bench_background wrote.

  background_peer.py FRAME SIDE
"""
import sys
import time

import numpy as np
from scipy import ndimage


def best(work, runs=3):
    fastest = 1e30
    for _ in range(runs):
        t0 = time.perf_counter()
        work()
        fastest = min(fastest, time.perf_counter() - t0)
    return fastest


def main():
    side = int(sys.argv[2])
    a = np.fromfile(sys.argv[1], dtype=np.int32).reshape(side, side)

    def means():
        valid = (a > 0).astype(np.float64)
        values = np.where(a > 0, a, 0).astype(np.float64)
        for size in (9, 11):
            n = ndimage.uniform_filter(valid, size, mode='constant')
            s = ndimage.uniform_filter(values, size, mode='constant')
            np.where(n > 0, s / np.maximum(n, 1e-12), 0)

    yy, xx = np.mgrid[0:side, 0:side]
    c = side // 2

    def shells():
        r = np.trunc(np.sqrt(((c - xx) ** 2 + (c - yy) ** 2).astype(float)) + 0.5).astype(np.int64)
        ok = a > 0
        counts = np.bincount(r[ok], minlength=8193)
        sums = np.bincount(r[ok], weights=a[ok].astype(float), minlength=8193)
        (sums / np.maximum(counts, 1))[r]

    print("peer (scipy, numpy), same frame:")
    print("  moving means 9 x 9 and 11 x 11 %9.1f ms" % (best(means) * 1e3))
    print("  shell means and fill            %9.1f ms" % (best(shells) * 1e3))


if __name__ == "__main__":
    main()
