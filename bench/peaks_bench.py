#!/usr/bin/python3
"""The peak-search benchmark behind bench/run_peaks.sh: times qelm's search
(in-process through bench_peaks, and the whole "qelm -find_peaks" job) beside
a scipy peer on the same frame, and scores every spot list against the truth.

  peaks_bench.py QELM BENCH_PEAKS FRAME TRUTH SCRATCH

A match is one-to-one within 1.5 px (closest pairs first). Recall is over the
true spots of SNR >= 10, also per SNR bin; precision is over all found spots,
a found spot counting as right when it matches any true spot.
"""
import os
import subprocess
import sys
import time

import fabio
import numpy as np
from scipy import ndimage
from scipy.spatial import cKDTree

MATCH_PX = 1.5
SNR_BINS = ((10, 20), (20, 50), (50, 100), (100, 1e9))
RUNS = 5
BLOCK = 64  # side of the blocks whose medians make the peer's background
K_SIGMA = 5.0


def median(values):
    return sorted(values)[len(values) // 2]


def peer_search(img):
    """Block-median background, k-sigma threshold of the 3 x 3 mean against Poisson
    noise, 7 x 7 local maxima, then the centre of mass of each thresholded
    region holding a maximum. Returns (x, y) rows."""
    ny, nx = img.shape
    by, bx = ny // BLOCK, nx // BLOCK
    blocks = img[:by * BLOCK, :bx * BLOCK].reshape(by, BLOCK, bx, BLOCK)
    coarse = np.median(blocks.transpose(0, 2, 1, 3).reshape(by, bx, -1), axis=2)
    background = np.ones_like(img)
    background[:by * BLOCK, :bx * BLOCK] = np.repeat(np.repeat(coarse, BLOCK, axis=0), BLOCK, axis=1)
    residual = img - background
    mean3 = ndimage.uniform_filter(residual, size=3)
    noise = np.sqrt(np.maximum(background, 1.0) / 9.0)
    mask = mean3 > K_SIGMA * noise
    maxima = mask & (mean3 == ndimage.maximum_filter(mean3, size=7))
    labels, _ = ndimage.label(mask)
    keep = np.unique(labels[maxima])
    keep = keep[keep > 0]
    centres = ndimage.center_of_mass(mean3, labels, keep)  # positive over every region
    return np.array([(c[1], c[0]) for c in centres]).reshape(-1, 2)


def match(truth_xy, found_xy):
    """Indices of the true spots matched one-to-one, and the count of matched found spots."""
    if len(found_xy) == 0:
        return np.zeros(len(truth_xy), bool), 0
    pairs = cKDTree(truth_xy).sparse_distance_matrix(cKDTree(found_xy), MATCH_PX, output_type="ndarray")
    pairs = np.sort(pairs, order="v")
    used_t, used_f = np.zeros(len(truth_xy), bool), np.zeros(len(found_xy), bool)
    for i, j, _ in pairs:
        if not used_t[i] and not used_f[j]:
            used_t[i] = used_f[j] = True
    return used_t, int(used_f.sum())


def score(name, seconds, truth, found_xy):
    xy, snr = truth[:, :2], truth[:, 2]
    matched, right = match(xy, found_xy)
    strong = snr >= 10
    recall = matched[strong].mean()
    precision = right / len(found_xy) if len(found_xy) else 0.0
    bins = []
    for lo, hi in SNR_BINS:
        sel = (snr >= lo) & (snr < hi)
        bins.append("%.3f" % matched[sel].mean() if sel.any() else "  -  ")
    print("  %-34s %8.3f s %6d %7.3f %9.3f   %s" % (name, seconds, len(found_xy), recall, precision,
                                                   "  ".join(bins)))


def read_xy(path, row_first=False, skip=0):
    rows = np.loadtxt(path, skiprows=skip, ndmin=2)
    if rows.size == 0:
        return np.zeros((0, 2))
    return rows[:, [1, 0]] if row_first else rows[:, :2]


def main(qelm, bench_peaks, frame, truth_path, scratch):
    truth = np.loadtxt(truth_path, ndmin=2)
    out = subprocess.run([bench_peaks, frame, scratch], check=True, capture_output=True, text=True).stdout
    inproc = {line.split()[0]: float(line.split()[1]) for line in out.splitlines()}

    job_dir = os.path.join(scratch, "job")
    os.makedirs(job_dir, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    job_times = []
    for _ in range(RUNS):
        t0 = time.perf_counter()
        subprocess.run([qelm, "-find_peaks", frame], cwd=job_dir, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        job_times.append(time.perf_counter() - t0)

    img = fabio.open(frame).data.astype(np.float32)
    peer_times, found = [], None
    for _ in range(RUNS):
        t0 = time.perf_counter()
        found = peer_search(img)
        peer_times.append(time.perf_counter() - t0)

    snr = truth[:, 2]
    print("peak search, %d x %d SMV frame, %d true spots (%d of SNR >= 10), median of %d runs, one thread"
          % (img.shape[1], img.shape[0], len(truth), int((snr >= 10).sum()), RUNS))
    print("  %-34s %10s %6s %7s %9s   recall by SNR: %s" % ("", "time", "spots", "recall", "precision",
                                                          "  ".join("%g-%g" % b if b[1] < 1e9 else ">=%g" % b[0]
                                                                    for b in SNR_BINS)))
    score("qelm dps_peaksearch fast", inproc["fast"], truth, read_xy(os.path.join(scratch, "qelm_fast.txt")))
    score("qelm dps_peaksearch thorough", inproc["thorough"], truth,
          read_xy(os.path.join(scratch, "qelm_thorough.txt")))
    score("qelm -find_peaks (job, 300 spots)", median(job_times), truth,
          read_xy(os.path.join(job_dir, "peaks.file"), row_first=True, skip=1))
    score("scipy peer (median bg, %g sigma)" % K_SIGMA, median(peer_times), truth, found)
    print("  (in-process times leave the load out; the job's time is the whole process with the load;"
          " the peer's leaves out fabio's read)")


if __name__ == "__main__":
    main(*sys.argv[1:6])
