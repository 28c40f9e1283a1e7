#!/usr/bin/python3
"""The numpy peer of bench_magnify: np.repeat enlargement of the cells of a
972 x 960 window at magnifications 1, 8 and 128 (uint32), and the X mesh
projection (a 2 x 3 rotation of every point) of the 973 x 961 region that
bench_magnify wrote (little-endian int32)."""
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
    w, h = 972, 960
    region = np.fromfile(path, dtype="<i4").reshape(h | 1, w | 1)
    for m in (1, 8, 128):
        nx, ny = ((w + m - 1) // m) | 1, ((h + m - 1) // m) | 1
        cells = region[:ny, :nx].astype(np.uint32)
        ox, oy = (m * nx) // 2 - w // 2, (m * ny) // 2 - h // 2

        def enlarge():
            big = np.repeat(np.repeat(cells, m, axis=0), m, axis=1)
            return np.ascontiguousarray(big[oy:oy + h, ox:ox + w])
        print(f"numpy repeat m {m:3d} ({nx} x {ny} cells): {best(10, enlarge) * 1e3:.3f} ms")
    r = np.array([[0.9, -0.3, 0.2], [0.3, 0.9, -0.4]])
    ny, nx = region.shape
    u = np.arange(nx) - (nx - 1) // 2
    v = np.arange(ny) - (ny - 1) // 2

    def project():
        hgt = (region - 40) * 0.27
        x = np.trunc(r[0, 2] * hgt + r[0, 0] * u[None, :] + np.trunc(r[0, 1] * v[:, None] + w / 2))
        y = np.trunc(r[1, 2] * hgt + r[1, 0] * u[None, :] + np.trunc(r[1, 1] * v[:, None] + h / 2))
        return np.clip(x, -32000, 32000).astype(np.int16), np.clip(y, -32000, 32000).astype(np.int16)
    print(f"numpy projection m 1 ({nx} x {ny} points): {best(5, project) * 1e3:.3f} ms")


if __name__ == "__main__":
    main(sys.argv[1])
