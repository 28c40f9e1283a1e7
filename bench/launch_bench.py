#!/usr/bin/python3
"""From file to screen: qelm's whole-process times beside their peers.

Makes three frames with independent writers (python3-fabio: a 4096 x 4096
unsigned 16-bit SMV frame and a 2463 x 2527 byte-offset miniCBF frame; h5py
with hdf5plugin: a 4148 x 4362 bitshuffle+LZ4 HDF5 frame) and prints, best of
several runs each:
  - "qelm -version" (process start and exit) beside /bin/true;
  - "qelm -sa -smv32bits FRAME out.img" (whole process) beside python3-fabio
    reading the frame and writing the same signed 32-bit values with
    numpy.tofile, timed inside the interpreter (its start and imports not counted);
  - "qelm -exit FRAME" under Xvfb (start, load, first picture, exit);
  - the in-process read of each frame with its statistics beside a memcpy of
    the 32-bit image (bench_launch_read).

  launch_bench.py QELM BENCH_LAUNCH_READ SCRATCH   (DISPLAY names the Xvfb server)
"""
import os
import subprocess
import sys

import fabio
import hdf5plugin  # noqa: F401  (registers the bitshuffle filter for fabio's reads)
import numpy as np
from fabio.dtrekimage import DtrekImage

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import cbf_fabio_frame  # noqa: E402
import hdf5_frame  # noqa: E402
import smv_bench  # noqa: E402

RUNS = 7


def best(work, before=None, runs=RUNS):
    return smv_bench.best(runs, work, before)


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def make_frames(scratch):
    smv = os.path.join(scratch, "frame.img")
    header = {"DISTANCE": "150.0", "PIXEL_SIZE": "0.075", "WAVELENGTH": "0.9795",
              "BEAM_CENTER_X": "153.6", "BEAM_CENTER_Y": "153.6", "BYTE_ORDER": "little_endian"}
    DtrekImage(data=smv_bench.frame(), header=header).write(smv)
    cbf = os.path.join(scratch, "frame.cbf")
    cbf_fabio_frame.write(cbf)
    h5 = os.path.join(scratch, "frame.h5")
    hdf5_frame.make(h5, "uint32")
    return [("SMV 4096 x 4096 u16", smv), ("miniCBF 2463 x 2527", cbf), ("HDF5 4148 x 4362 u32", h5)]


def smv_header_bytes(path):
    with open(path, "rb") as f:
        head = f.read(512).decode("latin-1")
    return int(head.split("HEADER_BYTES=")[1].split(";")[0])


def run(argv, scratch, env=None):
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   cwd=scratch, env=env)


def row(what, seconds, peer_what, peer_seconds):
    ratio = seconds / peer_seconds if peer_seconds > 0 else float("inf")
    print("  %-34s %8.1f ms   %-30s %8.1f ms   %5.2f x" %
          (what, seconds * 1e3, peer_what, peer_seconds * 1e3, ratio))


def main(qelm, reader, scratch):
    frames = make_frames(scratch)
    print("best of %d runs each; ratio = qelm / peer (%d processors)" % (RUNS, os.cpu_count()))

    print("process start and exit (target <= 15 ms)")
    t_version = best(lambda: run([qelm, "-version"], scratch), runs=3 * RUNS)
    t_true = best(lambda: run(["/bin/true"], scratch), runs=3 * RUNS)
    row("qelm -version", t_version, "/bin/true", t_true)

    print("display-less conversion, whole process (target <= 1.0 x)")
    out = os.path.join(scratch, "out.img")
    peer_out = os.path.join(scratch, "peer.bin")
    conversion = {}
    for name, path in frames:
        t_qelm = best(lambda: run([qelm, "-sa", "-smv32bits", path, out], scratch), lambda: remove(out))
        t_peer = best(lambda: fabio.open(path).data.astype("<i4").tofile(peer_out),
                      lambda: remove(peer_out))
        conversion[path] = t_qelm
        same = np.array_equal(np.fromfile(out, "<i4", offset=smv_header_bytes(out)),
                              np.fromfile(peer_out, "<i4"))
        row("qelm -sa -smv32bits " + name.split()[0], t_qelm, "fabio read + tofile", t_peer)
        if not same:
            print("    the two outputs DIFFER")
    remove(out)
    remove(peer_out)

    if os.environ.get("DISPLAY"):
        print("start to first picture under Xvfb, whole process with -exit "
              "(target <= 0.3 s miniCBF, <= 0.5 s SMV and HDF5)")
        for name, path in frames:
            t_exit = best(lambda: run([qelm, "-exit", path], scratch, dict(os.environ)))
            row("qelm -exit " + name.split()[0], t_exit, "qelm -sa -smv32bits", conversion[path])
    else:
        print("no DISPLAY: the -exit figures are left out")

    print("in-process read with statistics, file cached, buffers kept (target SMV <= 15 ms)")
    lines = subprocess.run([reader] + [p for _, p in frames], check=True, capture_output=True,
                           text=True).stdout.split("\n")
    for (name, _), line in zip(frames, lines):
        fields = line.split()
        if len(fields) < 5 or fields[1] == "failed":
            print("  %-34s failed" % name)
            continue
        mib = int(fields[3]) * int(fields[4]) * 4 / 2**20
        row("read " + name, float(fields[1]), "memcpy of %.0f MiB" % mib, float(fields[2]))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
