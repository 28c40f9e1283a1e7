#include "background/estimate.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "background/patch_fit.h"
#include "background/patch_stats.h"
#include "background/radial_shells.h"
#include "background/smoothing.h"
#include "background/state.h"
#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/parallel_blocks.h"
#include "core/region_copy.h"
#include "core/run_modes.h"
#include "peaks/state.h"

namespace {

constexpr int spot_fit_max_side = 51;  // largest box remove_spots fits
constexpr int spot_radius_none = 25;   // radius of a spot no circle bounds

void no_memory()
{
    report_warning("error: not enough memory\n");
}

// Mean and sigma of n values, sums in single precision as the spot statistics take them.
void float_statistic(const int32_t* v, int n, double* mean, double* sigma)
{
    float sum = 0.0f, squares = 0.0f;
    for (int k = 0; k < n; k++) {
        float f = float(v[k]);
        sum += f;
        squares += f * f;
    }
    float m = sum / float(n);
    double variance = (double(squares) - double(sum) * double(m)) / double(n - 1);
    *mean = m;
    *sigma = variance > 0.0 ? std::sqrt(variance) : 0.0;
}

// Keeps the values with |v - rint(mean)| < limit, in place; their new count.
int keep_near(int32_t* v, int n, double mean, double limit)
{
    const double centre = std::nearbyint(mean);
    int kept = 0;
    for (int k = 0; k < n; k++)
        if (std::fabs(double(v[k]) - centre) < limit) v[kept++] = v[k];
    return kept;
}

// The box statistics about a spot centre, from image.
void spot_statistics(const int32_t* image, int w, int h, int cx, int cy, double* mean, double* sigma)
{
    int32_t box[spot_box_pixels];
    copy_region(image, w, h, box, spot_box_side, spot_box_side, cx - spot_box_side / 2, cy - spot_box_side / 2);
    clipped_mean_sigma(box, mean, sigma);
}

int spot_radius(const int32_t* src, int w, int h, int cx, int cy)
{
    double mean = 0.0, sigma = 0.0;
    spot_statistics(src, w, h, cx, cy, &mean, &sigma);
    const int32_t limit = truncate_to_int(mean);
    for (int r = 0; r < circle_table_radii; r++) {
        int found = 0;
        for (int p = 0; p < qelm_ncircle[r]; p++) {
            int64_t x = int64_t(cx) + qelm_circle[r][p].x, y = int64_t(cy) + qelm_circle[r][p].y;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            int32_t v = src[y * w + x];
            if (v > 0 && v < limit && ++found == 2) return r;
        }
    }
    return spot_radius_none;
}

// Fits the background under one spot from the masked image M and replaces its
// peak pixels in out.
void remove_spot(const int32_t* src, const int32_t* M, int w, int h, const peak_record& peak, int32_t* out)
{
    // Heap rather than static thread-local storage: every thread the program
    // starts sets up its static thread-local storage whether it runs this or not.
    constexpr int area = spot_fit_max_side * spot_fit_max_side;
    static thread_local std::vector<int32_t> tables(4 * area);
    int32_t* const F = tables.data();
    int32_t* const D = F + area;
    int32_t* const R = D + area;
    int32_t* const flags = R + area;
    const int x = truncate_to_int(peak.column), y = truncate_to_int(peak.row), r = peak.radius;
    int b = std::clamp(4 * r + 1, 11, 41);
    double err = patch_no_fit;
    fit_patch(M, w, h, x, y, F, b, b, &err, truncate_to_int(double(peak.background) + 0.5));
    while (err >= patch_no_fit && b <= 41) {
        b += 10;
        fit_patch(M, w, h, x, y, F, b, b, &err, truncate_to_int(double(peak.background) + 0.5));
    }
    if (err >= patch_no_fit) {
        b = 2 * r + 1;
        std::fill(F, F + b * b, truncate_to_int(peak.background));
    }
    copy_region(src, w, h, D, b, b, x - b / 2, y - b / 2);
    for (int k = 0; k < b * b; k++) R[k] = D[k] > 0 ? truncate_to_int(double(D[k]) - F[k]) : patch_no_data;
    patch_statistics(R, b, b, flags, 0);
    for (int j = 0; j < b; j++) {
        const int64_t row = int64_t(y) - b / 2 + j;
        if (row < 0 || row >= h) continue;
        for (int i = 0; i < b; i++) {
            const int64_t column = int64_t(x) - b / 2 + i;
            if (column < 0 || column >= w || flags[j * b + i] != 2) continue;
            int32_t& v = out[row * w + column];
            if (v > 0) v = F[j * b + i];
        }
    }
}

// Threads for the n peaks of a w x h image: those of an image pass, and one
// for a handful of peaks.
int peak_threads(int w, int h, int n) { return n < 16 ? 1 : image_pass_threads(int64_t(w) * h); }

int32_t* image_scratch(int64_t n) { return static_cast<int32_t*>(allocate_image_memory(int64_t(sizeof(int32_t)) * n)); }

// n values of src into dst, a run per thread: fresh scratch memory is first
// touched, and its pages had, on all threads.
void copy_values(int32_t* dst, const int32_t* src, int64_t n)
{
#pragma omp parallel num_threads(image_pass_threads(n))
    {
        const item_run run = contiguous_share(n, omp_get_thread_num(), omp_get_num_threads());
        std::memcpy(dst + run.begin, src + run.begin, sizeof(int32_t) * size_t(run.end - run.begin));
    }
}

// The double sum of the n values in index order. When their magnitudes total
// below 2^53 every partial sum is an integer that a double holds exactly, so
// the 64-bit integer sum, taken on all threads, is that same number.
double sum_in_order(const int32_t* v, int64_t n)
{
    constexpr int64_t exact_below = int64_t(1) << 53;
    if (n < (int64_t(1) << 32)) {
        int64_t sum = 0, magnitude = 0;
#pragma omp parallel for num_threads(image_pass_threads(n)) schedule(static) reduction(+ : sum, magnitude)
        for (int64_t i = 0; i < n; i++) sum += v[i], magnitude += std::abs(int64_t(v[i]));
        if (magnitude < exact_below) return double(sum);
    }
    double ordered = 0.0;
    for (int64_t i = 0; i < n; i++) ordered += v[i];
    return ordered;
}

// The spot-free image smoothed into dst; false when scratch memory is short.
bool smoothed_background(const int32_t* src, int w, int h, int32_t* dst)
{
    const int64_t n = int64_t(w) * h;
    int32_t* A = image_scratch(n);
    int32_t* G = image_scratch(n);
    bool ok = A && G && remove_spots(src, w, h, A) == 1;
    if (A && G && ok) {
        gradient_map(A, w, h, G);
        adaptive_smooth(A, w, h, G, dst);
    } else if (!A || !G) {
        no_memory();
    }
    std::free(A);
    std::free(G);
    return ok;
}

// Modes 9 and 10 with a fraction of exactly 0 copy the image.
bool copies_unchanged(const int32_t* src, int w, int h, int32_t* dst, int mode, double fraction)
{
    if (mode == 0 || fraction != 0.0) return false;
    copy_values(dst, src, int64_t(w) * h);
    return true;
}

}  // namespace

void clipped_mean_sigma(const int32_t* box, double* mean, double* sigma)
{
    int32_t v[spot_box_pixels];
    int n = 0;
    for (int k = 0; k < spot_box_pixels; k++)
        if (box[k] > minval && box[k] < ovf_value) v[n++] = box[k];
    *mean = *sigma = 0.0;
    double m = 0.0, s = 0.0;
    for (double factor : {20.0, 10.0, 5.0, 2.0}) {
        if (n <= 1) return;  // a single value keeps nothing
        float_statistic(v, n, &m, &s);
        n = keep_near(v, n, m, std::nearbyint(factor * s));
    }
    if (n == 0) return;
    if (n == 1) {
        *mean = v[0];
        return;
    }
    float_statistic(v, n, &m, &s);
    while (s > 0.0 && std::fabs(m / s) < 4.0) {
        int kept = keep_near(v, n, m, std::nearbyint(s));
        if (kept == n) break;
        if (kept == 0) return;
        if (kept == 1) {
            *mean = v[0];
            return;
        }
        n = kept;
        float_statistic(v, n, &m, &s);
    }
    *mean = m;
    *sigma = s;
}

void mask_disk(int32_t* image, int w, int h, int cx, int cy, int r)
{
    for (int64_t y = std::max<int64_t>(0, int64_t(cy) - r); y <= std::min<int64_t>(h - 1, int64_t(cy) + r); y++)
        for (int64_t x = std::max<int64_t>(0, int64_t(cx) - r); x <= std::min<int64_t>(w - 1, int64_t(cx) + r);
             x++) {
            double d = std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy)));
            if (int64_t(d + 0.5) <= r) image[y * w + x] = -1;
        }
}

int estimate_spot_radii(const int32_t* src, int w, int h, peak_record* peaks, int n)
{
    // Each peak's radius reads the image alone: the peaks go to all threads.
#pragma omp parallel for num_threads(peak_threads(w, h, n)) schedule(dynamic, 4)
    for (int p = 0; p < n; p++)
        peaks[p].radius = uint8_t(
            spot_radius(src, w, h, truncate_to_int(peaks[p].column + 0.5), truncate_to_int(peaks[p].row + 0.5)));
    int counts[spot_radius_none + 1] = {};
    for (int p = 0; p < n; p++) counts[peaks[p].radius]++;
    double s1 = 0.0, s0 = 0.0;
    int smallest = -1, largest = -1;
    for (int r = 0; r <= spot_radius_none; r++) {
        s1 += double(r) * counts[r], s0 += counts[r];
        if (counts[r] > 0) {
            if (smallest < 0) smallest = r;
            largest = r;
        }
    }
    if (debug) {
        trace("Peak radii...\n");
        for (int r = 0; r <= spot_radius_none; r++) trace("%d %d\n", r, counts[r]);
        if (smallest >= 0) trace("Smallest Radius: %d\n", smallest);
        if (largest >= 0) trace("Largest Radius: %d\n", largest);
    }
    double average = s0 > 0.0 ? s1 / s0 : 1.0;
    report_warning("Average Spot Radius: %1.1f pixels\n", average);
    return s0 > 0.0 ? int(average + 0.5) : 1;
}

void mask_spots(const int32_t* image, int w, int h, const peak_record* peaks, int n, int32_t* out)
{
    // The thresholds read image alone and go to all threads, a batch of
    // peaks at a time; the masks, which only ever write -1, follow in order.
    constexpr int batch = 256;
    for (int first = 0; first < n; first += batch) {
        const int count = std::min(batch, n - first);
        int32_t thresholds[batch];
#pragma omp parallel for num_threads(peak_threads(w, h, count)) schedule(dynamic, 4)
        for (int k = 0; k < count; k++) {
            const peak_record& peak = peaks[first + k];
            double mean = 0.0, sigma = 0.0;
            spot_statistics(image, w, h, truncate_to_int(peak.column + 0.5), truncate_to_int(peak.row + 0.5), &mean,
                            &sigma);
            thresholds[k] = truncate_to_int(mean + 2.0 * sigma);
        }
        for (int k = 0; k < count; k++) {
            const peak_record& peak = peaks[first + k];
            const int cx = truncate_to_int(peak.column + 0.5), cy = truncate_to_int(peak.row + 0.5);
            const int s = peak.isigma > 100.0f ? 24 : 12;
            for (int64_t y = std::max<int64_t>(0, int64_t(cy) - s); y <= std::min<int64_t>(h - 1, int64_t(cy) + s);
                 y++)
                for (int64_t x = std::max<int64_t>(0, int64_t(cx) - s);
                     x <= std::min<int64_t>(w - 1, int64_t(cx) + s); x++)
                    if (image[y * w + x] > thresholds[k]) out[y * w + x] = -1;
            mask_disk(out, w, h, cx, cy, 1);
        }
    }
}

int remove_spots(const int32_t* src, int w, int h, int32_t* out)
{
    const int64_t n = int64_t(w) * h;
    int32_t* M = image_scratch(n);
    if (!M) {
        no_memory();
        return -1;
    }
    peak_record* peaks = nullptr;
    int count = background_peak_search(src, w, h, 0, 5, 0, 5.0, &peaks);
    if (!peaks) count = 0;
    estimate_spot_radii(src, w, h, peaks, count);
    // M becomes the masked image; the masks' thresholds come from src, which
    // M copies until then.
    copy_values(M, src, n);
    mask_spots(src, w, h, peaks, count, M);
    copy_values(out, src, n);
    for (int p = 0; p < count; p++) remove_spot(src, M, w, h, peaks[p], out);
    std::free(M);
    return 1;
}

int local_background(const int32_t* src, int w, int h, int32_t* dst, int mode, double fraction)
{
    if (copies_unchanged(src, w, h, dst, mode, fraction)) return 1;
    if (!smoothed_background(src, w, h, dst)) return -1;
    const int64_t n = int64_t(w) * h;
    const int threads = image_pass_threads(n);
    const float f = float(fraction);
    if (mode == 9) {
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int64_t i = 0; i < n; i++) dst[i] = truncate_to_int(float(src[i]) - float(dst[i]) * f);
    } else if (mode == 10) {
        const double M = sum_in_order(dst, n) / double(n);
#pragma omp parallel for num_threads(threads) schedule(static)
        for (int64_t i = 0; i < n; i++)
            dst[i] = dst[i] >= 1 ? truncate_to_int(((M / dst[i] - 1.0) * double(f) + 1.0) * src[i]) : src[i];
    }
    return 1;
}

int radial_background(const int32_t* src, int w, int h, int32_t* dst, int mode, double fraction)
{
    if (copies_unchanged(src, w, h, dst, mode, fraction)) return 1;
    if (!smoothed_background(src, w, h, dst)) return -1;

    // The corners, measured out to two beyond the last pixel, in doubles: a
    // centre far off (or not a number) fails before any conversion to int.
    const double bx = std::trunc(beam_x_px), by = std::trunc(beam_y_px);
    double largest = 0.0;
    for (double dx : {bx, bx - w - 1})
        for (double dy : {by, by - h - 1}) {
            double d = std::trunc(std::sqrt(dx * dx + dy * dy) + 0.5);
            largest = d > largest || d != d ? d : largest;
        }
    if (!(largest <= max_shell_radius)) {
        report_message("Radius Too Large: %d", truncate_to_int(largest));
        report_message("MAX_RAD = %d", max_shell_radius);
        report_message("Image = %d x %d pixels", w, h);
        report_message("Beam Center = %f,%f", beam_x_px, beam_y_px);
        return -1;
    }
    const int64_t cx = int64_t(bx), cy = int64_t(by);
    static thread_local std::vector<double> final_mean(max_shell_radius + 1);  // heap: see remove_spot
    uint16_t* shell_map = radial_shell_map(w, h, cx, cy);
    if (!shell_map || !clipped_shell_means(dst, shell_map, w, h, final_mean.data())) {
        std::free(shell_map);
        no_memory();
        return -1;
    }
    apply_radial(final_mean.data(), shell_map, src, w, h, dst, mode, fraction);
    std::free(shell_map);
    return 1;
}
