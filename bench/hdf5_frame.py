#!/usr/bin/python3
"""Peer side of bench/hdf5_read: writes the benchmark frame and times h5py.

  hdf5_frame.py make PATH DTYPE   writes one 4148 x 4362 frame, bitshuffle+LZ4
  hdf5_frame.py time PATH REPEATS prints the best h5py+hdf5plugin read time in seconds
"""
import sys
import time

import h5py
import hdf5plugin
import numpy as np

HEIGHT, WIDTH = 4362, 4148


def make(path, dtype):
    # Photon counts of a diffraction frame: a weak background and a few strong spots.
    rng = np.random.default_rng(1)
    frame = rng.poisson(0.8, size=(HEIGHT, WIDTH)).astype(dtype)
    spots = rng.integers(0, HEIGHT * WIDTH, size=20000)
    frame.flat[spots] = rng.integers(100, 30000, size=spots.size).astype(dtype)
    with h5py.File(path, "w") as f:
        f.create_dataset("entry/data/data", data=frame[np.newaxis], chunks=(1, HEIGHT, WIDTH),
                         **hdf5plugin.Bitshuffle(nelems=0, cname="lz4"))


def best_read(path, repeats):
    best = float("inf")
    with h5py.File(path, "r") as f:
        dataset = f["entry/data/data"]
        for _ in range(repeats):
            start = time.perf_counter()
            dataset[0]
            best = min(best, time.perf_counter() - start)
    print(best)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        best_read(sys.argv[2], int(sys.argv[3]))
