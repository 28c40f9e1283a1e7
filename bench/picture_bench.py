#!/usr/bin/python3
"""SMV to JPEG (full size and "-jpeg_scale 0.1") and to TIFF of a 4096 x 4096
unsigned 16-bit image: the qelm command ("qelm -sa in.img out.jpg|out.tif",
whole process) beside python3-fabio + PIL doing the same work (read, map the
values through a 256-entry palette with fixed contrast limits, resize, save),
timed inside the interpreter (its start and imports not counted). "job" is
the qelm figure less that of "qelm -version", the process start alone.

  picture_bench.py QELM DIR     DIR is a scratch directory
"""
import os
import subprocess
import sys
import time

import numpy as np
import fabio
from fabio.dtrekimage import DtrekImage
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smv_bench import SIDE, best, frame  # noqa: E402  the same frame as the SMV benchmark


def palette():
    """256 entries: a gray ramp from white to black."""
    ramp = np.arange(256)[::-1].astype(np.uint8)
    return np.repeat(ramp, 3).tolist()


def peer(source, out, scale):
    data = fabio.open(source).data.astype(np.int32)
    lo, hi = 30, 900
    idx = np.clip((data - lo) * 255 // (hi - lo), 0, 255).astype(np.uint8)
    im = Image.fromarray(idx, "P")
    im.putpalette(palette())
    if scale != 1.0:
        im = im.convert("RGB").resize((round(SIDE * scale), round(SIDE * scale)), Image.BOX)
    if out.endswith(".jpg"):
        im.convert("RGB").save(out, quality=75)
    else:
        im.save(out)


def main(qelm, scratch):
    source = os.path.join(scratch, "in.img")
    header = {"DISTANCE": "150.0", "PIXEL_SIZE": "0.075", "WAVELENGTH": "0.9795",
              "BEAM_CENTER_X": "153.6", "BEAM_CENTER_Y": "153.6", "BYTE_ORDER": "little_endian"}
    DtrekImage(data=frame(), header=header).write(source)

    def remove(path):
        return lambda: os.path.exists(path) and os.remove(path)

    cases = [("JPEG full size", "out.jpg", [], 1.0),
             ("JPEG -jpeg_scale 0.1", "small.jpg", ["-jpeg_scale", "0.1"], 0.1),
             ("TIFF palette", "out.tif", [], 1.0)]
    def run_version():
        subprocess.run([qelm, "-version"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # The process start alone, so that the job's own part can be told apart.
    t_start = best(5, run_version)
    print("SMV %d x %d unsigned 16-bit to pictures, best of 5" % (SIDE, SIDE))
    print("  %-22s qelm %8.1f ms" % ("qelm -version (start)", t_start * 1e3))
    for label, name, options, scale in cases:
        ours = os.path.join(scratch, "qelm_" + name)
        theirs = os.path.join(scratch, "peer_" + name)

        def run_qelm():
            subprocess.run([qelm, "-sa"] + options + [source, ours], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, cwd=scratch)

        t_qelm = best(5, run_qelm, remove(ours))
        t_peer = best(5, lambda: peer(source, theirs, scale), remove(theirs))
        with Image.open(ours) as a, Image.open(theirs) as b:
            sizes = "%dx%d / %dx%d" % (a.size + b.size)
        print("  %-22s qelm %8.1f ms (job %5.1f ms)   fabio+PIL %8.1f ms  (%.1f x qelm)   sizes %s"
              % (label, t_qelm * 1e3, (t_qelm - t_start) * 1e3, t_peer * 1e3, t_peer / t_qelm, sizes))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
