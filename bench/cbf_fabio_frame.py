#!/usr/bin/python3
"""Peer side of bench/cbf_decode.cpp.

    cbf_fabio_frame.py write PATH   writes a 2463 x 2527 Pilatus-like
                                    byte-offset frame with python3-fabio
    cbf_fabio_frame.py time PATH    prints fabio's median decoding time in
                                    seconds (of 5): the whole open, the
                                    byte-offset decoder alone, and the
                                    decoder's CPU time on its thread

The decoder is called as fabio.open calls it: with the element type's name
from fabio's own table ("int32" for "signed 32-bit integer"), which picks
its 32-bit decoder; a numpy dtype object would pick the slower 64-bit one.
"""
import sys
import time

import fabio
import numpy as np
from fabio.cbfimage import DATA_TYPES, CbfImage
from fabio.compression import decByteOffset

WIDTH, HEIGHT = 2463, 2527


def write(path):
    rng = np.random.default_rng(1)
    data = rng.poisson(2.0, size=(HEIGHT, WIDTH)).astype(np.int32)
    spots = rng.integers(0, WIDTH * HEIGHT, size=20000)
    data.flat[spots] = rng.integers(200, 200000, size=spots.size)
    data[:, 487::494] = -1                     # module gaps
    data[195::212, :] = -1
    header = {"_array_data.header_convention": "PILATUS_1.2",
              "_array_data.header_contents": "# Detector: PILATUS 6M, S/N 60-0100\r\n"
                                             "# Pixel_size 172e-6 m x 172e-6 m"}
    CbfImage(data=data, header=header).write(path)


def median(fn, runs=5, clock=time.perf_counter):
    times = []
    for _ in range(runs):
        start = clock()
        fn()
        times.append(clock() - start)
    return sorted(times)[runs // 2]


def timing(path):
    raw = open(path, "rb").read()
    start = raw.index(b"\x0c\x1a\x04\xd5") + 4
    size = int(raw.split(b"X-Binary-Size:")[1].split(b"\r\n")[0])
    element = raw.split(b"X-Binary-Element-Type:")[1].split(b"\r\n")[0].decode().strip().strip('"')
    section = raw[start:start + size]
    whole = median(lambda: fabio.open(path).data)
    dtype = DATA_TYPES[element]
    decode = lambda: decByteOffset(section, size=WIDTH * HEIGHT, dtype=dtype)  # noqa: E731
    decoder = median(decode)
    cpu = median(decode, clock=time.thread_time)
    print("%.6f %.6f %.6f" % (whole, decoder, cpu))


if __name__ == "__main__":
    {"write": write, "time": timing}[sys.argv[1]](sys.argv[2])
