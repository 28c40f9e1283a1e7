/*
 * Estimates the regular distance between spots along a line drawn over a detector image.
 * find_lattice thins the line's profile, picks and merges peaks, refines them in the image, ranks
 * them by I/sigma and averages the separations that agree, in two passes. Separations are arc
 * lengths in pixels on a sphere around the sample, so a peak's angles must be set again whenever
 * its position moves. lattice_spacing converts such a separation into a real spacing; 0 means no
 * result throughout.
 */
#include "ui/views/lattice.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/geometry.h"
#include "core/messages.h"
#include "core/region_copy.h"
#include "core/sort.h"
#include "core/spline.h"
#include "core/statistics.h"

namespace {
// Sizes the fixed arrays of peaks and of collected separations, so the loops that fill them stop
// at this count.
constexpr int max_peaks = 64;
constexpr int max_steps = 4096;

double larger_isigma(const int32_t* data, int width, int height, int x, int y)
{
    double a = spot_isigma(data, width, height, x, y, 0), b = cursor_isigma(data, width, height, x, y);
    return a > b ? a : b;
}

// Positions outside the image read as 0. The index is computed in size_t so that large images do
// not overflow int.
int32_t value_at(const int32_t* data, int width, int height, int x, int y)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return data[size_t(y) * size_t(width) + size_t(x)];
}

// Both legs of the second angle are in pixels: offsets 3 and 4 from the beam give radius 5 against
// the detector distance divided by the pixel size.
void set_angles(lattice_peak& p)
{
    double dx = p.x - beam_x_px, dy = p.y - beam_y_px;
    p.azimuth = std::atan2(dy, dx);
    p.twotheta = std::atan2(std::sqrt(dx * dx + dy * dy), pixelsize > 0.0 ? detector_distance / pixelsize : 0.0);
}

// Candidates: local maxima over +-3 samples of at least 5 with I/sigma >= 1.
int collect_peaks(const int32_t* data, int width, int height, const std::vector<float>& p, int x0, int y0, int x1,
                  int y1, lattice_peak* peaks)
{
    int c = int(p.size()), found = 0;
    // The bounds keep k - 3 and k + 3 inside the profile.
    for (int k = 3; k <= c - 4;) {
        bool top = p[k] >= 5.0f;
        for (int m = 1; m <= 3 && top; m++) top = p[k] >= p[k - m] && p[k] >= p[k + m];
        if (!top) {
            k++;
            continue;
        }
        // Samples 0 and c - 1 fall on the line's two ends: with c = 101 and x from 0 to 200,
        // sample 50 lies at x = 100.
        int x = int(x0 + double(k) * (x1 - x0) / (c - 1)), y = int(y0 + double(k) * (y1 - y0) / (c - 1));
        double isigma = larger_isigma(data, width, height, x, y);
        if (isigma >= 1.0) {
            lattice_peak& q = peaks[found++];
            q = lattice_peak{float(x), float(y), 0.0, 0.0, k, float(isigma),
                             float(value_at(data, width, height, x, y)), 0};
            if (found == max_peaks) {
                report_warning("Too Many Peaks... (%d)\n", max_peaks);
                break;
            }
        }
        // The comparison accepts equal neighbours, so a flat top could count twice. Jumping past
        // the three samples compared prevents that: after a top at 10 the search resumes at 14.
        k += 4;
    }
    return found;
}

// Neighbours closer than 5 pixels: the weaker goes (the earlier on a tie).
int merge_close(lattice_peak* peaks, int n)
{
    // Compares list neighbours only, which works while the peaks are still in profile order,
    // before the sort by I/sigma. A removal creates a new neighbour pair, so the scan starts over.
    for (int i = 0; i + 1 < n;) {
        float dx = peaks[i].x - peaks[i + 1].x, dy = peaks[i].y - peaks[i + 1].y;
        if (std::sqrt(dx * dx + dy * dy) >= 5.0f) {
            i++;
            continue;
        }
        int gone = peaks[i].value > peaks[i + 1].value ? i + 1 : i;
        for (int k = gone; k + 1 < n; k++) peaks[k] = peaks[k + 1];
        n--;
        i = 0;
    }
    return n;
}

// Straight distance in the image plane, unlike the arc length of peak_separation.
double image_distance(const lattice_peak& a, const lattice_peak& b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

struct pass_result {
    double mean;         // mean separation of the collected pairs; 0 when none
    double distance;     // their mean image distance
    float seps[max_peaks];
    int count;
};

// Pairs whose separation lies within tol of centre.
pass_result collect_pairs(lattice_peak* peaks, int n, double centre, double tol)
{
    // Peaks of an accepted pair are marked used, and find_lattice fits its line through the marked
    // ones.
    pass_result r{};
    double sum = 0.0, dist = 0.0;
    for (int i = 0; i < n && r.count < max_peaks; i++)
        for (int j = i + 1; j < n && r.count < max_peaks; j++) {
            double s = peak_separation(peaks, i, j);
            if (std::fabs(s - centre) > tol) continue;
            r.seps[r.count++] = float(s);
            if (r.count == max_peaks) break;
            peaks[i].used = peaks[j].used = 1;
            sum += s, dist += image_distance(peaks[i], peaks[j]);
        }
    // The pair that fills seps is stored, but the loop breaks before adding it to the sums. With
    // 64 stored the sums cover 63, and the divisor follows.
    int measured = r.count == max_peaks ? r.count - 1 : r.count;
    if (measured > 0) r.mean = sum / measured, r.distance = dist / measured;
    return r;
}

// Centre of the seven-bin window holding the most separations (at least two), or 0.
double densest_separation(lattice_peak* peaks, int n)
{
    // Separations below 200 round to bin 200 at most, hence 201 bins.
    int bins[201] = {};
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) {
            double s = peak_separation(peaks, i, j);
            if (s < 200.0) bins[int(s + 0.5)]++;
        }
    // Starting at 1 demands two separations in a window, and the strict comparison keeps the
    // smallest centre on a tie. Separations 50, 51 and 100 give 48, the first window to hold both
    // 50 and 51; the caller's tolerance of at least 4 covers the offset.
    int best = 1, centre = 0;
    for (int c = 3; c <= 196; c++) {
        int sum = 0;
        for (int k = c - 3; k <= c + 3; k++) sum += bins[k];
        if (sum > best) best = sum, centre = c;
    }
    return centre;
}

// Relies on the peaks being sorted by falling I/sigma, so those above 2 form the head of the list.
// With fewer than two of them all peaks are used.
double smallest_separation(lattice_peak* peaks, int n)
{
    int strong = 0;
    while (strong < n && peaks[strong].isigma > 2.0f) strong++;
    if (strong < 2) strong = n;
    double best = 0.0;
    for (int i = 0; i < strong; i++)
        for (int j = i + 1; j < strong; j++) {
            double s = peak_separation(peaks, i, j);
            if (best == 0.0 || s < best) best = s;
        }
    return best;
}
}  // namespace

double lattice_spacing(double separation)
{
    if (!(detector_distance > 0.0) || !(pixelsize > 0.0) || !(xray_wavelength > 0.0)) return 0.0;
    // Pixel size and detector distance must share a unit. A separation of 100 with pixel size 0.1
    // and distance 100 is an angle of 0.1; wavelength 1 then gives about 10.02.
    double s = std::sin(separation * pixelsize / detector_distance);
    return s != 0.0 ? xray_wavelength / s : 0.0;
}

double peak_separation(const lattice_peak* peaks, int i, int j)
{
    double D = pixelsize > 0.0 ? detector_distance / pixelsize : 0.0;
    if (D == 0.0) return 0.0;
    const lattice_peak &a = peaks[i], &b = peaks[j];
    double ax = std::sin(a.twotheta) * std::cos(a.azimuth), ay = std::sin(a.twotheta) * std::sin(a.azimuth);
    double bx = std::sin(b.twotheta) * std::cos(b.azimuth), by = std::sin(b.twotheta) * std::sin(b.azimuth);
    double dx = D * (ax - bx), dy = D * (ay - by), dz = D * (std::cos(a.twotheta) - std::cos(b.twotheta));
    double c2 = dx * dx + dy * dy + dz * dz;
    // The law of cosines turns the squared chord between two points on the sphere of radius D into
    // the cosine of their angle. Rounding can push it just past 1, where acos gives NaN, so it is
    // clamped.
    double arg = (2.0 * D * D - c2) / (2.0 * D * D);
    arg = arg > 1.0 ? 1.0 : arg < -1.0 ? -1.0 : arg;
    return D * std::acos(arg);
}

double find_lattice(const int32_t* data, int width, int height, const float* values, int count, int s, int x0,
                    int y0, int x1, int y1, float* spot_distance)
{
    *spot_distance = 0.0f;
    if (s < 1 || count < 1 || !data) return 0.0;
    // Rounds up so the tail is sampled too: count 10 with s = 3 gives 4 samples, at 0, 3, 6 and 9.
    int c = (count + s - 1) / s;
    if (c <= 6 || c > max_steps) return 0.0;  // also keeps c - 1 from being 0
    std::vector<float> p(static_cast<size_t>(c));
    for (int k = 0; k < c; k++) p[size_t(k)] = values[size_t(k) * size_t(s)];
    lattice_peak peaks[max_peaks];
    int n = collect_peaks(data, width, height, p, x0, y0, x1, y1, peaks);
    if (n < 2) return 0.0;
    n = merge_close(peaks, n);
    for (int i = 0; i < n; i++) {
        lattice_peak& q = peaks[i];
        refine_peak_spline(data, width, height, int(q.x), int(q.y), &q.x, &q.y, &q.value);
        q.isigma = float(larger_isigma(data, width, height, int(q.x), int(q.y)));
    }
    // The cutoff below and smallest_separation both need the strongest peak first.
    quick_sort(peaks, size_t(n), sizeof(lattice_peak), compare_isigma);
    int used = n;
    // Among three or more, peaks under a twentieth of the strongest are dropped: with 40 at the
    // head, those below 2 go. Two peaks are both kept.
    if (n >= 3) {
        used = 1;
        while (used < n && peaks[used].isigma >= peaks[0].isigma / 20.0f) used++;
    }
    if (used < 2) return 0.0;
    for (int i = 0; i < used; i++) set_angles(peaks[i]);
    if (used == 2) {
        *spot_distance = float(image_distance(peaks[0], peaks[1]));
        return peak_separation(peaks, 0, 1);
    }
    double S = densest_separation(peaks, used);
    if (S == 0.0) S = smallest_separation(peaks, used);
    if (S == 0.0) return 0.0;
    // 15 percent of the estimate, but at least 4 pixels: 4 for S = 20, 9 for S = 60.
    double tol = 0.15 * S > 4.0 ? 0.15 * S : 4.0;
    pass_result first = collect_pairs(peaks, used, S, tol);
    float mean = 0, adev = 0, sdev = 0, var = 0, skew = 0, kurt = 0;
    moments(first.seps, first.count, &mean, &adev, &sdev, &var, &skew, &kurt);
    // Narrows the second pass to two standard deviations if that is tighter: 9 becomes 3 when the
    // deviation is 1.5.
    if (tol > 2.0 * sdev) tol = 2.0 * sdev;
    std::vector<float> xs, ys;
    for (int i = 0; i < used; i++)
        if (peaks[i].used) xs.push_back(peaks[i].x), ys.push_back(peaks[i].y);
    float a = 0.0f, b = 0.0f;
    if (!xs.empty()) least_squares_fit(int(xs.size()), xs.data(), ys.data(), &a, &b);
    for (int i = 0; i < used; i++) {  // onto the fitted line
        // Foot of the perpendicular on y = a x + b. For a = 1, b = 0 the point (2, 4) moves to (3,
        // 3). All kept peaks are moved, including those not used in the fit.
        float u = (peaks[i].x + a * (peaks[i].y - b)) / (1.0f + a * a);
        peaks[i].x = u, peaks[i].y = a * u + b;
        set_angles(peaks[i]);
    }
    pass_result second = collect_pairs(peaks, used, mean, tol);
    // The narrowed tolerance may admit no pair, for instance when a single pair made the deviation
    // 0; the first pass then supplies the result.
    if (second.mean != 0.0) {
        *spot_distance = float(second.distance);
        return second.mean;
    }
    *spot_distance = float(first.distance);
    return first.mean;
}

// Fits cubic splines along the rows of a 9 x 9 block, then one down the column of their values at
// each trial x, and searches for the maximum in quarter-pixel steps from -4 to +4 pixels.
void refine_peak_spline(const int32_t* data, int width, int height, int x, int y, float* rx, float* ry,
                        float* value)
{
    int32_t block[81];
    copy_region(data, width, height, block, 9, 9, x - 4, y - 4);
    float kx[9], ky[9], rows[9][9], rb[9][9], rc[9][9], rd[9][9];
    for (int k = 0; k < 9; k++) kx[k] = float(x - 4 + k), ky[k] = float(y - 4 + k);
    for (int r = 0; r < 9; r++) {
        for (int k = 0; k < 9; k++) rows[r][k] = float(block[r * 9 + k]);
        make_spline(9, kx, rows[r], rb[r], rc[r], rd[r]);
    }
    float best = -10000.0f, sx = 0.0f, sy = 0.0f;
    int members = 0;
    for (int iu = 0; iu <= 32; iu++) {
        float u = float(x - 4) + 0.25f * float(iu), col[9], cb[9], cc[9], cd[9];
        for (int r = 0; r < 9; r++) col[r] = float(eval_spline(9, kx, rows[r], rb[r], rc[r], rd[r], u));
        make_spline(9, ky, col, cb, cc, cd);
        for (int iv = 0; iv <= 32; iv++) {
            float v = float(y - 4) + 0.25f * float(iv);
            float f = float(eval_spline(9, ky, col, cb, cc, cd, v));
            // Equal maxima are averaged: ties at 10.25 and 10.5 give 10.375.
            if (f > best) best = f, sx = u, sy = v, members = 1;
            else if (f == best) sx += u, sy += v, members++;
        }
    }
    if (members == 0) {
        *rx = float(x), *ry = float(y), *value = float(value_at(data, width, height, x, y));
        return;
    }
    *rx = sx / float(members), *ry = sy / float(members), *value = best;
}

// Variance divides by n - 1, the mean deviation by n, and kurtosis is reduced by 3 so that a
// normal distribution gives 0. Data 1 and 3 give mean 2, deviation 1 and variance 2.
void moments(const float* data, int n, float* mean, float* adev, float* sdev, float* var, float* skew,
             float* kurt)
{
    *adev = *sdev = *var = *skew = *kurt = 0.0f;
    if (n < 2) {
        *mean = n == 1 ? data[0] : 0.0f;
        return;
    }
    double sum = 0.0;
    for (int i = 0; i < n; i++) sum += data[i];
    double m = sum / n, a = 0.0, v = 0.0, s3 = 0.0, s4 = 0.0;
    for (int i = 0; i < n; i++) {
        double d = data[i] - m;
        a += std::fabs(d), v += d * d, s3 += d * d * d, s4 += d * d * d * d;
    }
    v /= (n - 1);
    *mean = float(m), *adev = float(a / n), *var = float(v), *sdev = float(std::sqrt(v));
    // Identical values have no spread to divide by, so skew and kurtosis stay 0.
    if (v != 0.0) {
        *skew = float(s3 / (n * v * std::sqrt(v)));
        *kurt = float(s4 / (n * v * v) - 3.0);
    }
}

// Orders by falling I/sigma. Comparing instead of subtracting keeps differences below 1 from being
// lost in the int result.
int compare_isigma(const void* a, const void* b)
{
    float x = static_cast<const lattice_peak*>(a)->isigma, y = static_cast<const lattice_peak*>(b)->isigma;
    return x < y ? 1 : x > y ? -1 : 0;
}
