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
  - "qelm -exit FRAME" under Xvfb (start, load, until just before the first
    picture is put, exit);
  - the first picture of 2048, 4096 and 8192 square frames: from the start
    to the first XPutImage of the picture and the XSync after it (timed by
    bench_first_picture, preloaded), beside silx's Plot2D showing the same
    frame and beside "qelm -exit", with the size of the server's area;
  - the in-process read of each frame with its statistics beside a memcpy of
    the 32-bit image (bench_launch_read).

  launch_bench.py QELM BENCH_LAUNCH_READ SCRATCH   (DISPLAY names the Xvfb server,
  QELM_FIRST_PICTURE_SHIM the preloaded clock)
"""
import os
import subprocess
import sys
import time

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

    if os.environ.get("DISPLAY"):
        first_pictures(qelm, scratch)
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


FIRST_PICTURE_SIDES = (2048, 4096, 8192)


def first_picture_time(qelm, path, scratch):
    """Start to the first picture drawn (the first XPutImage of the picture and
    the XSync after it, timed by the preloaded shim), and the shim's line."""
    out = os.path.join(scratch, "first_picture.txt")
    remove(out)
    env = dict(os.environ, LD_PRELOAD=os.environ["QELM_FIRST_PICTURE_SHIM"], QELM_FIRST_PICTURE_OUT=out)
    t0 = time.monotonic()
    run([qelm, "-no_default_win_pos", path], scratch, env)
    with open(out) as f:
        fields = f.read().split()
    return float(fields[0]) - t0, [int(v) for v in fields[1:]]


def first_pictures(qelm, scratch):
    print("start to first picture under Xvfb: the first XPutImage of the picture and its XSync "
          "(target 4096 <= 0.3 s, 8192 <= 0.6 s; server area <= window)")
    silx = os.path.join(here, "silx_first_picture.py")
    for side in FIRST_PICTURE_SIDES:
        path = os.path.join(scratch, "square%d.img" % side)
        DtrekImage(data=square_frame(side), header={"BYTE_ORDER": "little_endian"}).write(path)
        runs = RUNS if side < 8192 else 3
        shown = [first_picture_time(qelm, path, scratch) for _ in range(runs)]
        t_first = min(t for t, _ in shown)
        put_w, put_h, area_w, area_h, depth = shown[-1][1]
        t_exit = best(lambda: run([qelm, "-exit", "-no_default_win_pos", path], scratch, dict(os.environ)),
                      runs=runs)
        peer = [float(subprocess.run(["/usr/bin/python3", silx, path], check=True, capture_output=True,
                                     text=True, cwd=scratch).stdout.split()[-1]) for _ in range(runs)]
        name = "%d x %d" % (side, side)
        row("qelm first picture " + name, t_first, "silx Plot2D (in-process)", min(peer))
        row("qelm -exit " + name, t_exit, "qelm first picture", t_first)
        print("    picture put %d x %d into a %d x %d area of depth %d (%.1f MiB in the server)" %
              (put_w, put_h, area_w, area_h, depth, area_w * area_h * 4 / 2**20))
        remove(path)


def square_frame(side):
    """The SMV benchmark's kind of frame at another size."""
    rng = np.random.default_rng(side)
    y, x = np.mgrid[0:side, 0:side]
    data = 30 + (x + y) % 23 + rng.integers(0, 16, (side, side))
    data[(x % 37 < 3) & (y % 41 < 3)] = 900
    data[(x % 500 >= 487) | (y % 520 >= 503)] = 0
    return data.astype(np.uint16)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
