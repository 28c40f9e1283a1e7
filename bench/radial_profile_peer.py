#!/usr/bin/python3
"""Peer of bench_radial_profile: pyFAI's integrate1d (python3-pyfai) of the
whole frame in 2001 radius bins of one pixel, timed in turn with qelm's radius()
at oversampling 1, 2 and 4 with each sampler (one call each, asked of a
"bench_radial_profile DIR serve" process, the frame loaded; pyFAI warm in this
interpreter), medians of the paired runs with the load average; then
numpy.bincount's radial mean of the same frame and scipy's map_coordinates
(order 1) on the points qelm's linear sampler reads at oversampling 1, and the
agreement of qelm's averages with each.
Usage: radial_profile_peer.py DIR BENCH_RADIAL_PROFILE (DIR written by it)."""
import math
import os
import subprocess
import sys
import time

import numpy as np
from scipy import ndimage

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import paired  # noqa: E402

ROUNDS = 5
d = sys.argv[1]
side, rmax, cx, cy = 4096, 2000, 2048.3, 2047.6
frame = np.fromfile(d + "/frame.i32", dtype=np.int32).reshape(side, side)

t0 = time.perf_counter()
yy, xx = np.indices(frame.shape)
bins = np.rint(np.hypot(xx - cx, yy - cy)).astype(np.int64).ravel()
means = np.bincount(bins, weights=frame.ravel()) / np.bincount(bins)
t_bin = time.perf_counter() - t0
print("numpy bincount radial mean: %.3f s" % t_bin)

# pyFAI: 100 um pixels 0.1 m away, the beam on pixel (cx, cy) (pyFAI puts
# pixel centres at half-pixels), radius in the detector plane: r_mm / 0.1 is
# the radius in pixels, bins centred on whole radii 0 .. rmax.
import pyFAI.azimuthalIntegrator
ai = pyFAI.azimuthalIntegrator.AzimuthalIntegrator(dist=0.1, poni1=(cy + 0.5) * 1e-4, poni2=(cx + 0.5) * 1e-4,
                                                   pixel1=1e-4, pixel2=1e-4)
fai_frame = frame.astype(np.float32)
def fai():
    return ai.integrate1d(fai_frame, rmax + 1, unit="r_mm", radial_range=(-0.05, rmax * 0.1 + 0.05),
                          correctSolidAngle=False)
t0 = time.perf_counter()
fai_result = fai()
t_fai_first = time.perf_counter() - t0
print("pyFAI integrate1d (%s), %d bins: first call (with its geometry set-up) %.3f s"
      % (fai_result.method, rmax + 1, t_fai_first))


def timed_fai():
    t0 = time.perf_counter()
    fai()
    return time.perf_counter() - t0


qelm = subprocess.Popen([sys.argv[2], d, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def timed_qelm(sampler, s):
    qelm.stdin.write("%s %d\n" % (sampler, s))
    qelm.stdin.flush()
    return float(qelm.stdout.readline())


configs = [(name, s) for s in (1, 2, 4) for name in ("nearest", "linear", "spline")]
for name, s in configs:
    timed_qelm(name, s)  # each configuration's first call (its tables, the frame in cache)
print("radius() beside pyFAI integrate1d again, medians of %d paired runs (ratio = qelm / pyFAI):" % ROUNDS)
for name, s in configs:
    ours, theirs = paired.paired(ROUNDS, lambda: timed_qelm(name, s), timed_fai)
    q, f = paired.median(ours), paired.median(theirs)
    print("  qelm radius %-7s oversampling %d: %.3f s   pyFAI: %.3f s   %5.2f x   (%s)"
          % (name, s, q, f, q / f, paired.load_now()))
qelm.stdin.close()
qelm.wait()
fai_means = fai_result.intensity

pts_x, pts_y, starts = [], [], []
for r in range(rmax + 1):
    n = int(2 * math.pi * r + 1)
    a = np.arange(n) * 2 * math.pi / n
    starts.append(sum(len(p) for p in pts_x))
    pts_x.append((cx + r * np.cos(a)).astype(np.float32).astype(np.float64))
    pts_y.append((cy - r * np.sin(a)).astype(np.float32).astype(np.float64))
px, py = np.concatenate(pts_x), np.concatenate(pts_y)
t0 = time.perf_counter()
vals = ndimage.map_coordinates(frame.astype(np.float64), [py, px], order=1, mode="constant", cval=0.0)
t_map = time.perf_counter() - t0
ring = np.add.reduceat(vals, starts) / np.array([len(p) for p in pts_x])
print("scipy map_coordinates order 1 on %d points: %.3f s" % (len(px), t_map))

r = np.arange(5, rmax + 1)
for name in ("nearest", "linear", "spline"):
    for s in (1, 2, 4):
        q = np.fromfile("%s/radial_%s_%d.f32" % (d, name, s), dtype=np.float32)[::s][: rmax + 1]
        rel = np.abs(q[r] - means[r]) / means[r]
        rel_fai = np.abs(q[r] - fai_means[r]) / fai_means[r]
        line = "qelm %-7s oversampling %d vs bincount (r >= 5): max rel %.2e; vs pyFAI: max rel %.2e" % (
            name, s, rel.max(), rel_fai.max())
        if name == "linear" and s == 1:
            line += "; vs map_coordinates: max rel %.2e" % (np.abs(q - ring) / ring).max()
        print(line)
