#!/usr/bin/python3
"""SMV to SMV conversion of a 4096 x 4096 unsigned 16-bit image: the qelm
command ("qelm -sa in.img out.img") beside python3-fabio reading and writing
the same file, and a plain file copy as the floor.

  smv_bench.py QELM DIR     DIR is a scratch directory
"""
import os
import shutil
import subprocess
import sys
import time

import numpy as np
import fabio
from fabio.dtrekimage import DtrekImage

SIDE = 4096


def best(runs, work, before=None):
    times = []
    for _ in range(runs):
        if before:
            before()
        t0 = time.perf_counter()
        work()
        times.append(time.perf_counter() - t0)
    return min(times)


def frame():
    """Background near 40 with noise, a lattice of spots, module gaps of 0."""
    rng = np.random.default_rng(1)
    y, x = np.mgrid[0:SIDE, 0:SIDE]
    data = 30 + (x + y) % 23 + rng.integers(0, 16, (SIDE, SIDE))
    spots = (x % 37 < 3) & (y % 41 < 3)
    data[spots] = 900
    data[(x % 37 == 1) & (y % 41 == 1)] = rng.integers(5000, 65535, np.count_nonzero((x % 37 == 1) & (y % 41 == 1)))
    data[(x % 500 >= 487) | (y % 520 >= 503)] = 0
    return data.astype(np.uint16)


def main(qelm, scratch):
    source = os.path.join(scratch, "in.img")
    header = {"DISTANCE": "150.0", "PIXEL_SIZE": "0.075", "WAVELENGTH": "0.9795",
              "BEAM_CENTER_X": "153.6", "BEAM_CENTER_Y": "153.6", "BYTE_ORDER": "little_endian"}
    DtrekImage(data=frame(), header=header).write(source)
    ours = os.path.join(scratch, "qelm.img")
    theirs = os.path.join(scratch, "fabio.img")
    copy = os.path.join(scratch, "copy.img")

    def remove(path):
        return lambda: os.path.exists(path) and os.remove(path)

    def run_qelm():
        subprocess.run([qelm, "-sa", source, ours], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=scratch)

    def run_fabio():
        fabio.open(source).write(theirs)

    t_qelm = best(5, run_qelm, remove(ours))
    t_fabio = best(5, run_fabio, remove(theirs))
    t_copy = best(5, lambda: shutil.copyfile(source, copy), remove(copy))
    same = np.array_equal(fabio.open(theirs).data, np.fromfile(ours, "<u2", offset=512).reshape(SIDE, SIDE))
    size = os.path.getsize(source) / 2**20
    print("SMV %d x %d unsigned 16-bit (%.0f MiB) to SMV, best of 5" % (SIDE, SIDE, size))
    print("  %-40s %8.1f ms" % ("qelm -sa in.img out.img (whole process)", t_qelm * 1e3))
    print("  %-40s %8.1f ms  (%.1f x qelm)" % ("python3-fabio open + write", t_fabio * 1e3, t_fabio / t_qelm))
    print("  %-40s %8.1f ms  (floor)" % ("file copy (shutil.copyfile)", t_copy * 1e3))
    print("  pixels of both outputs %s" % ("agree" if same else "DIFFER"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
