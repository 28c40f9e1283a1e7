#!/usr/bin/python3
"""The peer of bench_background: qelm's background steps written with numpy
and scipy, vectorised where the step allows it, on the frame bench_background
wrote. Each step is timed on the result of the one before; Local Subtract and
Radial are the sums of the steps they run.

- peak search: candidates that are the largest of their 9-pixel cross
  (two maximum_filter1d), first I/sigma from 3 x 3 and 5 x 5 sums, the
  zero-pixel test (dead pixels with two dead neighbours within 11 x 11),
  candidates within the spacing merged into the strongest (maximum_filter of
  their I/sigma), centroid of 5 x 5, upper median of the 49 x 49 box (np.sort
  of all boxes at once) and ring growth over it (all spots at once, ring by
  ring), close pairs dropped the same way: no Python loop over candidates;
- spot radii, masks and fits: the clipped mean and sigma of each spot's box,
  the radius from the rings, the masks, a least-squares plane (numpy.linalg)
  or a thin-plate spline (scipy RBFInterpolator) fitted to the masked box, the
  residual's peak grown from its bright pixels while the background's skew
  shrinks, the peak replaced by the fit;
- smoothing passes: moving means of the valid pixels from cumulative sums,
  the gradient map, the steep pixels' 11 x 11 reach (maximum_filter), the
  3 x 3 or 11 x 11 mean;
- shell means and fill: five numpy.bincount passes per shell (mean, sigma,
  8-sigma clip, its sigma, 2-sigma mean) and the fill.

  background_peer.py FRAME SIDE
"""
import sys
import time

import numpy as np
from scipy import ndimage

SPACING, MIN_ISIGMA, MINVAL, OVF = 5, 5.0, 0, 65000
BOX, HALF = 49, 24


def best(work, runs=3):
    fastest, result = 1e30, None
    for _ in range(runs):
        t0 = time.perf_counter()
        result = work()
        fastest = min(fastest, time.perf_counter() - t0)
    return fastest, result


def circle(r):
    """The midpoint circle of radius r about the origin, in qelm's point order."""
    if r == 0:
        return [(0, 0)]
    pts = [(0, r), (0, -r)]
    dx, dy, delta = 0, r, 2 - 2 * r
    while dy > 0:
        if delta < 0 and 2 * delta + 2 * dy <= 0:
            dx += 1
            delta += 2 * dx + 1
        elif delta > 0 and 2 * delta - 2 * dx > 0:
            dy -= 1
            delta += 1 - 2 * dy
        else:
            dx += 1
            dy -= 1
            delta += 2 * dx - 2 * dy + 2
        pts += [(dx, dy), (-dx, dy)]
        if dy != 0:
            pts += [(dx, -dy), (-dx, -dy)]
    return pts


CIRCLES = [np.array(circle(r)) for r in range(25)]


def box_sums(a, half):
    """Sum over the clipped (2 half + 1)^2 window about each pixel: cumulative
    sums along each axis of the image padded with zeros, differenced."""
    k = 2 * half + 1
    c = np.cumsum(np.pad(a, ((half + 1, half), (0, 0))), axis=0, dtype=np.int64)
    rows = c[k:] - c[:-k]
    c = np.cumsum(np.pad(rows, ((0, 0), (half + 1, half))), axis=1)
    return c[:, k:] - c[:, :-k]


def boxes(padded, ys, xs, half):
    """The (2 half + 1)^2 boxes about (ys, xs) of an image padded by HALF."""
    d = np.arange(-half, half + 1)
    return padded[(ys + HALF)[:, None, None] + d[None, :, None], (xs + HALF)[:, None, None] + d[None, None, :]]


def peak_search(a):
    h, w = a.shape
    s, e = SPACING, SPACING - 1
    cross = np.maximum(ndimage.maximum_filter1d(a, 2 * e + 1, axis=0, mode='constant', cval=np.iinfo(np.int32).min),
                       ndimage.maximum_filter1d(a, 2 * e + 1, axis=1, mode='constant', cval=np.iinfo(np.int32).min))
    cand = (a > 1) & (a >= cross)
    inner = np.zeros_like(cand)
    inner[max(e, 2):h - max(e, 2), max(e, 2):w - max(e, 2)] = True
    cand &= inner
    ys, xs = np.nonzero(cand)
    integral = np.zeros((h + 1, w + 1), dtype=np.int64)
    integral[1:, 1:] = a.cumsum(0, dtype=np.int64).cumsum(1)

    def square(half):  # sums of the squares about the candidates, which lie inside
        y0, y1, x0, x1 = ys - half, ys + half + 1, xs - half, xs + half + 1
        return integral[y1, x1] - integral[y0, x1] - integral[y1, x0] + integral[y0, x0]

    p = square(1)
    b = (square(2) - p) * 9.0 * 0.0625
    sigma = np.sqrt(np.abs(p + b))
    isig = np.where(sigma > 0, (p - b) / np.where(sigma > 0, sigma, 1), 0.0)
    keep = isig >= 1.2
    dead = a <= MINVAL
    around = ndimage.convolve(dead.astype(np.uint8), np.ones((3, 3), np.uint8), mode='constant') - dead
    near_dead = ndimage.maximum_filter(dead & (around >= 2), size=11, mode='constant')
    keep &= ~near_dead[ys, xs] & (xs > 5) & (xs < w - 6) & (ys > 5) & (ys < h - 6)
    ys, xs, isig = ys[keep], xs[keep], isig[keep]
    # Candidates closer than the spacing merge into the one of largest I/sigma:
    # each is kept where it is the largest of its (2 s - 1)^2 window.
    ys, xs = strongest_within(ys, xs, isig, s, a.shape)[:2]
    padded = np.pad(a, HALF)
    # Centroid of the 5 x 5 box, once more about the rounded centre when it moved.
    d = np.arange(-2, 3)
    for _ in range(2):
        v = boxes(padded, ys, xs, 2).astype(np.float64)
        total = v.sum(axis=(1, 2))
        ok = total != 0
        cx = np.where(ok, (v.sum(axis=1) * (xs[:, None] + d)).sum(axis=1) / np.where(ok, total, 1), xs)
        cy = np.where(ok, (v.sum(axis=2) * (ys[:, None] + d)).sum(axis=1) / np.where(ok, total, 1), ys)
        ys, xs = np.clip(np.rint(cy).astype(int), 0, h - 1), np.clip(np.rint(cx).astype(int), 0, w - 1)
    # Upper median of the 49 x 49 box without its centre 5 x 5.
    v = boxes(padded, ys, xs, HALF).reshape(len(ys), -1).copy()
    centre = np.zeros((BOX, BOX), bool)
    centre[HALF - 2:HALF + 3, HALF - 2:HALF + 3] = True
    v[:, centre.ravel()] = 0
    v.sort(axis=1)
    first = (v <= MINVAL).sum(axis=1)
    bg = np.maximum(np.take_along_axis(v, np.minimum((first + v.shape[1]) // 2, v.shape[1] - 1)[:, None], 1)[:, 0], 1)
    # Rings grown while every counted pixel stays at or above the background
    # and the ring means do not rise.
    total = np.zeros(len(ys))
    count = np.zeros(len(ys))
    growing = np.ones(len(ys), bool)
    previous = np.zeros(len(ys))
    for r, pts in enumerate(CIRCLES):
        ring = padded[(ys + HALF)[:, None] + pts[None, :, 1], (xs + HALF)[:, None] + pts[None, :, 0]]
        counted = ring > MINVAL
        stopped = (counted & (ring < bg[:, None])).any(axis=1)
        growing &= ~stopped
        n = counted.sum(axis=1)
        ring_sum = np.where(counted, ring, 0).sum(axis=1)
        total += np.where(growing, ring_sum, 0)
        count += np.where(growing, n, 0)
        mean = np.where(n > 0, ring_sum / np.maximum(n, 1), 0.0)
        if r >= 1:
            growing &= ~(mean > previous)
        previous = mean
    b = bg * count
    sigma = np.sqrt(np.abs(total + b))
    isig = np.where(sigma > 0, (total - b) / np.where(sigma > 0, sigma, 1), 0.0)
    keep = isig > MIN_ISIGMA
    ys, xs, isig, bg = ys[keep], xs[keep], isig[keep], bg[keep]
    ys, xs, isig, bg = strongest_within(ys, xs, isig, s, a.shape, bg)
    order = np.argsort(-isig, kind='stable')
    return ys[order], xs[order], isig[order], bg[order]


def strongest_within(ys, xs, isig, s, shape, *more):
    """The spots that are the strongest within the spacing s of every other:
    their I/sigma put on an empty image, kept where it equals the image's
    maximum over the (2 s - 1)^2 window about them."""
    plane = np.full(shape, -np.inf)
    np.maximum.at(plane, (ys, xs), isig)  # two spots on one pixel: the stronger
    keep = ndimage.maximum_filter(plane, size=2 * s - 1, mode='constant', cval=-np.inf)[ys, xs] == isig
    return (ys[keep], xs[keep], isig[keep]) + tuple(m[keep] for m in more)


def clipped_mean_sigma(box):
    v = box[(box > MINVAL) & (box < OVF)].astype(np.float32)
    for k in (20, 10, 5, 2):
        if len(v) <= 1:
            return 0.0, 0.0
        m, sd = v.mean(), v.std(ddof=1)
        v = v[np.abs(v - np.rint(m)) < np.rint(k * sd)]
    if len(v) < 2:
        return (float(v[0]) if len(v) else 0.0), 0.0
    m, sd = float(v.mean()), float(v.std(ddof=1))
    while sd > 0 and abs(m / sd) < 4.0:
        kept = v[np.abs(v - np.rint(m)) < np.rint(sd)]
        if len(kept) in (0, len(v)):
            break
        v = kept
        if len(v) == 1:
            return float(v[0]), 0.0
        m, sd = float(v.mean()), float(v.std(ddof=1))
    return m, sd


def fit_surface(box):
    """A plane through the box's samples, else a thin-plate spline; the relative error."""
    jj, ii = np.mgrid[0:box.shape[0], 0:box.shape[1]]
    ok = box > 0
    if ok.sum() < 3:
        return None, 100.0
    design = np.column_stack([np.ones(ok.sum()), ii[ok], jj[ok]])
    coef, *_ = np.linalg.lstsq(design, box[ok].astype(float), rcond=None)
    fit = np.trunc(coef[0] + coef[1] * ii + coef[2] * jj + 0.5)
    err = np.mean(((fit[ok] - box[ok]) / box[ok]) ** 2)
    if err <= 0.1:
        return fit, err
    from scipy.interpolate import RBFInterpolator
    points = np.column_stack([ii[ok], jj[ok]]).astype(float)
    rbf = RBFInterpolator(points, box[ok].astype(float), kernel='thin_plate_spline', smoothing=0.1)
    fit = np.trunc(rbf(np.column_stack([ii.ravel(), jj.ravel()]).astype(float)).reshape(box.shape) + 0.5)
    return fit, np.mean(((fit[ok] - box[ok]) / box[ok]) ** 2)


def skew(values):
    v = values[values > 0].astype(float)
    if len(v) == 0:
        return None
    m = v.mean()
    d = v - m
    s = (d ** 3).mean()
    t = (d * d ** 3 * (v + m / len(v))).sum()
    return s, (np.sqrt(9.0 / (len(v) ** 2) * t) if t > 0 else 0.0)


def peak_pixels(residual):
    """The spot's pixels of a residual box: seeds above 3 sigma, grown by the
    brightest neighbour while the background's skew shrinks."""
    valid = residual != -99999
    n = ndimage.uniform_filter(valid.astype(float), 3, mode='constant')
    s = ndimage.uniform_filter(np.where(valid, residual, 0).astype(float), 3, mode='constant')
    smooth = np.where(valid, np.floor(s / np.maximum(n, 1e-9) + 0.5), -99999)
    peak = smooth > 9
    if not peak.any():
        peak = smooth > 6
    if not peak.any():
        peak[smooth.shape[0] // 2, smooth.shape[1] // 2] = True
    moments = skew(smooth[~peak])
    if moments is None or abs(moments[0]) <= 3 * moments[1] or moments[0] < -4 * moments[1]:
        return peak
    previous = moments[0]
    while True:
        touching = ndimage.binary_dilation(peak, np.ones((3, 3), bool)) & ~peak
        if not touching.any():
            return peak
        top = smooth[touching].max()
        peak |= touching & (smooth == top)
        moments = skew(smooth[~peak])
        if moments is None:
            return peak
        s, v = moments
        if abs(s) >= abs(previous) and (3 * v >= abs(s) or s < -4 * v):
            return peak
        if v == 0 and s == 0:
            return peak
        previous = s


def remove_spots(a, peaks):
    h, w = a.shape
    ys, xs, isig, bgs = peaks
    padded = np.pad(a, HALF)
    radii = []
    for y, x in zip(ys, xs):
        m, _ = clipped_mean_sigma(boxes(padded, np.array([y]), np.array([x]), HALF)[0])
        radius = 25
        for r in range(1, 25):
            pts = CIRCLES[r]
            v = padded[y + HALF + pts[:, 1], x + HALF + pts[:, 0]]
            if ((v > 0) & (v < int(m))).sum() >= 2:
                radius = r
                break
        radii.append(radius)
    masked = a.copy()
    for y, x, i in zip(ys, xs, isig):
        m, sd = clipped_mean_sigma(boxes(padded, np.array([y]), np.array([x]), HALF)[0])
        s = 24 if i > 100 else 12
        y0, y1, x0, x1 = max(0, y - s), min(h, y + s + 1), max(0, x - s), min(w, x + s + 1)
        area = masked[y0:y1, x0:x1]
        area[a[y0:y1, x0:x1] > int(m + 2 * sd)] = -1
        masked[max(0, y - 1):y + 2, max(0, x - 1):x + 2] = -1
    out = a.copy()
    padded_mask = np.pad(masked, 25)
    padded_src = np.pad(a, 25)
    for y, x, r, bg in zip(ys, xs, radii, bgs):
        b = min(max(4 * r + 1, 11), 41)
        while True:
            box = padded_mask[y + 25 - b // 2:y + 25 - b // 2 + b, x + 25 - b // 2:x + 25 - b // 2 + b]
            fit, err = fit_surface(box)
            if err < 100 or b > 41:
                break
            b += 10
        if fit is None:
            b = 2 * r + 1
            fit = np.full((b, b), int(bg))
        d = padded_src[y + 25 - b // 2:y + 25 - b // 2 + b, x + 25 - b // 2:x + 25 - b // 2 + b]
        residual = np.where(d > 0, np.trunc(d - fit), -99999).astype(np.int64)
        peak = peak_pixels(residual)
        y0, x0 = y - b // 2, x - b // 2
        jj, ii = np.nonzero(peak)
        jj, ii = jj + y0, ii + x0
        inside = (jj >= 0) & (jj < h) & (ii >= 0) & (ii < w)
        jj, ii = jj[inside], ii[inside]
        fitted = fit[peak][inside]
        replace = out[jj, ii] > 0
        out[jj[replace], ii[replace]] = fitted[replace]
    return out


def window_mean(a, valid, half):
    n = box_sums(valid.astype(np.int64), half)
    s = box_sums(np.where(valid, a, 0).astype(np.int64), half)
    return (s + n // 2) // np.maximum(n, 1)


def smooth(a):
    valid = a > 0
    s9 = np.where(valid, window_mean(a, valid, 4), a)
    edge = np.pad(s9, 1, mode='edge')  # the neighbours clamped to the image
    dx = (edge[1:-1, :-2] - edge[1:-1, 2:]).astype(np.float64)
    dy = (edge[:-2, 1:-1] - edge[2:, 1:-1]).astype(np.float32)
    with np.errstate(divide='ignore', invalid='ignore'):
        g = np.where(s9 > 0, np.trunc(np.sqrt(dx * dx + (dy * dy).astype(np.float64)) * 1000.0 / s9), 0)
    near_steep = ndimage.maximum_filter((valid & (g > 49)).astype(np.uint8), size=11, mode='constant') > 0
    out = np.where(near_steep, window_mean(a, valid, 1), window_mean(a, valid, 5))
    return np.where(valid, out, a)


def shells(b, c):
    h, w = b.shape
    yy, xx = np.mgrid[0:h, 0:w]
    r = np.trunc(np.sqrt(((c - xx) ** 2 + (c - yy) ** 2).astype(float)) + 0.5).astype(np.int64)
    ok = b > 0
    rv, v = r[ok], b[ok].astype(float)

    def mean(keep):
        count = np.bincount(rv[keep], minlength=8193)
        total = np.bincount(rv[keep], weights=v[keep], minlength=8193)
        return np.where(count > 0, total / np.maximum(count, 1), 0.0)

    def sigma(keep, m):
        count = np.bincount(rv[keep], minlength=8193)
        total = np.bincount(rv[keep], weights=(v[keep] - m[rv[keep]]) ** 2, minlength=8193)
        return np.where(count > 1, np.sqrt(total / np.maximum(count - 1, 1)), 0.0)

    everything = np.ones(len(v), bool)
    m1 = mean(everything)
    s2 = sigma(everything, m1)
    m3 = mean(v <= m1[rv] + 8 * s2[rv])
    s4 = sigma(v <= m3[rv] + 8 * s2[rv], m3)
    final = mean((m3[rv] - 2 * s4[rv] <= v) & (v <= m3[rv] + 2 * s4[rv]))
    return np.rint(final[r]).astype(np.int32)


def main():
    side = int(sys.argv[2])
    a = np.fromfile(sys.argv[1], dtype=np.int32).reshape(side, side)
    t_search, peaks = best(lambda: peak_search(a))
    t_removal, spot_free = best(lambda: remove_spots(a, peaks))
    t_smooth, background = best(lambda: smooth(spot_free))
    t_subtract, _ = best(lambda: np.trunc(a.astype(np.float32) - background.astype(np.float32) * np.float32(1.0)))
    t_shells, _ = best(lambda: shells(background, side // 2))
    print("peer (numpy, scipy), same frame, the same steps (%d spots):" % len(peaks[0]))
    print("  peak search (thorough)           %9.1f ms" % (t_search * 1e3))
    print("  spot radii, masks and fits       %9.1f ms" % (t_removal * 1e3))
    print("  smoothing passes                 %9.1f ms" % (t_smooth * 1e3))
    print("  shell means and fill             %9.1f ms" % (t_shells * 1e3))
    print("  Apply Local, Subtract 100%%       %9.1f ms" % ((t_search + t_removal + t_smooth + t_subtract) * 1e3))
    print("  Radial (Display)                 %9.1f ms" % ((t_search + t_removal + t_smooth + t_shells) * 1e3))


if __name__ == "__main__":
    main()
