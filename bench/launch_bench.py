#!/usr/bin/python3
"""From file to screen: qelm beside its peers, whole process against whole
process and in-process work against in-process work.

Makes three frames with independent writers (python3-fabio: a 4096 x 4096
unsigned 16-bit SMV frame and a 2463 x 2527 byte-offset miniCBF frame; h5py
with hdf5plugin: a 4148 x 4362 bitshuffle+LZ4 HDF5 frame). qelm and its peer
run in turn (paired), and every figure is the median of the runs, with the
load average they ran at:
  - "qelm -version" (process start and exit) beside /bin/true;
  - "qelm -sa -smv32bits FRAME out.img" beside a python3 process that reads
    the frame with python3-fabio and writes the same signed 32-bit values with
    numpy.tofile (both whole processes: start, imports, work, exit);
  - "qelm -exit FRAME" under Xvfb: start, load and exit, ending before the
    picture is put (no picture is drawn), beside the conversion's process;
  - the first picture of 2048, 4096 and 8192 square frames: from the start to
    the first XPutImage of the picture and the XSync after it (timed by
    bench_first_picture, preloaded), beside silx's Plot2D showing the same
    frame as a whole python3 process and, in-process, from the read to the
    painted plot (its start and imports not counted), with the size of the
    server's area;
  - the in-process read of each frame with its statistics (bench_launch_read:
    file cached, buffers kept, the OpenMP waits qelm runs with) beside the
    peer's in-process read (fabio.open(path).data; h5py for the HDF5 frame)
    and beside the same read on one thread, on the machine as it is and with
    every core kept busy by a load generator.

  launch_bench.py QELM BENCH_LAUNCH_READ SCRATCH   (DISPLAY names the Xvfb server,
  QELM_FIRST_PICTURE_SHIM the preloaded clock)
"""
import os
import subprocess
import sys
import time

import fabio
import hdf5plugin  # noqa: F401  (registers the bitshuffle filter for fabio's and h5py's reads)
import numpy as np
from fabio.dtrekimage import DtrekImage

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import cbf_fabio_frame  # noqa: E402
import hdf5_frame  # noqa: E402
import paired  # noqa: E402
import smv_bench  # noqa: E402

RUNS = 7
READS = 9  # in-process reads of one bench_launch_read or peer call (median)
QELM_WAITS = {"GOMP_SPINCOUNT": "10000"}  # as qelm starts itself (ui/main.cpp)
PEER_CONVERSION = ("import sys, fabio, hdf5plugin\n"
                   "fabio.open(sys.argv[1]).data.astype('<i4').tofile(sys.argv[2])\n")
PEER_READ = ("import sys, statistics, time, fabio, h5py, hdf5plugin\n"
             "path, reads = sys.argv[1], int(sys.argv[2])\n"
             "def read():\n"
             "    if path.endswith('.h5'):\n"
             "        with h5py.File(path, 'r') as f:\n"
             "            return f['entry/data/data'][0]\n"
             "    return fabio.open(path).data\n"
             "read()\n"
             "times = []\n"
             "for _ in range(reads):\n"
             "    t0 = time.perf_counter(); read(); times.append(time.perf_counter() - t0)\n"
             "print(statistics.median(times))\n")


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


def wall(argv, scratch, env=None, before=None):
    """Wall seconds of one whole process."""
    if before:
        before()
    return paired.process_seconds(argv, scratch, env)[0]


def row(what, seconds, peer_what, peer_seconds):
    ratio = seconds / peer_seconds if peer_seconds > 0 else float("inf")
    print("  %-36s %8.1f ms   %-36s %8.1f ms   %5.2f x" %
          (what, seconds * 1e3, peer_what, peer_seconds * 1e3, ratio))


def paired_medians(runs, first, second):
    a, b = paired.paired(runs, first, second)
    return paired.median(a), paired.median(b)


def main(qelm, reader, scratch):
    frames = make_frames(scratch)
    print("medians of %d paired runs each (qelm and its peer in turn); ratio = qelm / peer; %d processors"
          % (RUNS, os.cpu_count()))

    print("process start and exit, whole processes (target <= 15 ms)")
    t_version, t_true = paired_medians(3 * RUNS, lambda: wall([qelm, "-version"], scratch),
                                       lambda: wall(["/bin/true"], scratch))
    row("qelm -version", t_version, "/bin/true", t_true)
    print("    %s" % paired.load_now())

    print("display-less conversion, whole processes (target <= 1.0 x)")
    out = os.path.join(scratch, "out.img")
    peer_out = os.path.join(scratch, "peer.bin")
    conversion = {}
    for name, path in frames:
        t_qelm, t_peer = paired_medians(
            RUNS, lambda: wall([qelm, "-sa", "-smv32bits", path, out], scratch, before=lambda: remove(out)),
            lambda: wall(["/usr/bin/python3", "-c", PEER_CONVERSION, path, peer_out], scratch,
                         before=lambda: remove(peer_out)))
        conversion[path] = t_qelm
        same = np.array_equal(np.fromfile(out, "<i4", offset=smv_header_bytes(out)),
                              np.fromfile(peer_out, "<i4"))
        row("qelm -sa -smv32bits " + name.split()[0], t_qelm, "python3: fabio read + tofile", t_peer)
        if not same:
            print("    the two outputs DIFFER")
    print("    %s" % paired.load_now())
    remove(out)
    remove(peer_out)

    if os.environ.get("DISPLAY"):
        print("start, load and exit under Xvfb, whole process with -exit, which ends before the "
              "picture is put (target <= 0.3 s miniCBF, <= 0.5 s SMV and HDF5)")
        for name, path in frames:
            t_exit, t_conv = paired_medians(
                RUNS, lambda: wall([qelm, "-exit", path], scratch, dict(os.environ)),
                lambda: wall([qelm, "-sa", "-smv32bits", path, out], scratch, before=lambda: remove(out)))
            row("qelm -exit " + name.split()[0], t_exit, "qelm -sa -smv32bits", t_conv)
        print("    %s" % paired.load_now())
        remove(out)
        first_pictures(qelm, scratch)
    else:
        print("no DISPLAY: the -exit and first-picture figures are left out")

    in_process_reads(reader, frames, scratch)


def reads_of(reader, frames, env):
    """Median in-process read seconds of each frame, from one bench_launch_read call."""
    lines = subprocess.run([reader, str(READS)] + [p for _, p in frames], check=True, capture_output=True,
                           text=True, env=env).stdout.split("\n")
    result = []
    for line in lines[:len(frames)]:
        fields = line.split()
        result.append(None if len(fields) < 5 or fields[1] == "failed" else
                      (float(fields[1]), float(fields[2]), int(fields[3]) * int(fields[4])))
    return result


def peer_read(path):
    return float(subprocess.run(["/usr/bin/python3", "-c", PEER_READ, path, str(READS)], check=True,
                                capture_output=True, text=True).stdout)


def in_process_reads(reader, frames, scratch):
    qelm_env = dict(os.environ, **QELM_WAITS)
    one_thread = dict(qelm_env, OMP_NUM_THREADS="1")
    busy = "every core busy (%d spinning processes)" % os.cpu_count()
    for title, load in (("the machine as it is", nothing()), (busy, paired.busy_cores())):
        with load:
            print("in-process read with statistics, file cached, buffers kept, %s; medians of %d reads "
                  "in each of %d paired runs (target SMV <= 15 ms)" % (title, READS, RUNS))
            ours = {path: [] for _, path in frames}
            singles = {path: [] for _, path in frames}
            peers = {path: [] for _, path in frames}
            for _ in range(RUNS):
                for (_, path), got in zip(frames, reads_of(reader, frames, qelm_env)):
                    if got:
                        ours[path].append(got[0])
                    peers[path].append(peer_read(path))
                for (_, path), got in zip(frames, reads_of(reader, frames, one_thread)):
                    if got:
                        singles[path].append(got[0])
            for name, path in frames:
                if not ours[path] or not singles[path]:
                    print("  %-36s failed" % name)
                    continue
                peer_name = "h5py read" if path.endswith(".h5") else "fabio.open(path).data"
                row("read " + name, paired.median(ours[path]), peer_name, paired.median(peers[path]))
                row("", paired.median(ours[path]), "qelm's read on one thread", paired.median(singles[path]))
            print("    %s" % paired.load_now())


class nothing:
    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False


FIRST_PICTURE_SIDES = (2048, 4096, 8192)


def first_picture_time(qelm, path, scratch):
    """Start to the first picture drawn (the first XPutImage of the picture and
    the XSync after it, timed by the preloaded shim), and the shim's line."""
    out = os.path.join(scratch, "first_picture.txt")
    remove(out)
    env = dict(os.environ, LD_PRELOAD=os.environ["QELM_FIRST_PICTURE_SHIM"], QELM_FIRST_PICTURE_OUT=out)
    t0 = time.monotonic()
    subprocess.run([qelm, "-no_default_win_pos", path], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, cwd=scratch, env=env)
    with open(out) as f:
        fields = f.read().split()
    return float(fields[0]) - t0, [int(v) for v in fields[1:]]


def silx_times(silx, path, scratch):
    """silx's whole process (start to exit, the window shown and painted) and its in-process time."""
    t0 = time.perf_counter()
    inside = float(subprocess.run(["/usr/bin/python3", silx, path], check=True, capture_output=True,
                                  text=True, cwd=scratch).stdout.split()[-1])
    return time.perf_counter() - t0, inside


def first_pictures(qelm, scratch):
    print("start to first picture under Xvfb: the first XPutImage of the picture and its XSync "
          "(target 4096 <= 0.3 s, 8192 <= 0.6 s; server area <= window)")
    silx = os.path.join(here, "silx_first_picture.py")
    for side in FIRST_PICTURE_SIDES:
        path = os.path.join(scratch, "square%d.img" % side)
        DtrekImage(data=square_frame(side), header={"BYTE_ORDER": "little_endian"}).write(path)
        runs = RUNS if side < 8192 else 3
        shown, peers = paired.paired(runs, lambda: first_picture_time(qelm, path, scratch),
                                     lambda: silx_times(silx, path, scratch))
        t_first = paired.median([t for t, _ in shown])
        put_w, put_h, area_w, area_h, depth = shown[-1][1]
        t_exit = paired.median([wall([qelm, "-exit", "-no_default_win_pos", path], scratch, dict(os.environ))
                                for _ in range(runs)])
        name = "%d x %d" % (side, side)
        row("qelm first picture " + name, t_first, "silx Plot2D, whole python3", paired.median([w for w, _ in peers]))
        row("", t_first, "silx Plot2D in-process (read to paint)", paired.median([i for _, i in peers]))
        row("qelm -exit " + name + " (no picture)", t_exit, "qelm first picture", t_first)
        print("    picture put %d x %d into a %d x %d area of depth %d (%.1f MiB in the server); %s" %
              (put_w, put_h, area_w, area_h, depth, area_w * area_h * 4 / 2**20, paired.load_now()))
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
