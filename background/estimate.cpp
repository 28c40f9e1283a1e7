#include "background/estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "background/patch_fit.h"
#include "background/patch_stats.h"
#include "background/smoothing.h"
#include "background/state.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/region_copy.h"
#include "core/settings.h"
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

// The spot-free image smoothed into dst; false when scratch memory is short.
bool smoothed_background(const int32_t* src, int w, int h, int32_t* dst)
{
    const size_t n = size_t(w) * size_t(h);
    int32_t* A = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * n));
    int32_t* G = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * n));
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
    std::memcpy(dst, src, sizeof(int32_t) * size_t(w) * size_t(h));
    return true;
}

int64_t shell_of(int64_t dx, int64_t dy)
{
    return int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
}

}  // namespace

namespace {

// The shell (rounded radius about (cx, cy)) of every pixel, row by row; computed
// once per estimate, so the five passes below read it instead of taking roots.
void fill_shell_map(int w, int h, int64_t cx, int64_t cy, uint16_t* shell)
{
#pragma omp parallel for schedule(static)
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) shell[int64_t(y) * w + x] = uint16_t(shell_of(cx - x, cy - y));
}

// The clipped shell means of B's valid pixels, shell_at(pixel index) giving each one's shell.
template <class Shell>
void shell_means(const int32_t* B, int64_t n, const Shell& shell_at, double* final_mean)
{
    struct radial_shell {
        int count;
        double sum, mean, sigma;
    };
    static thread_local std::vector<radial_shell> shells(max_shell_radius + 1);  // heap: see remove_spot
    // One pass over the valid pixels: add(shell, value) for each.
    auto pass = [&](auto add) {
        for (auto& s : shells) s.count = 0, s.sum = 0.0;
        for (int64_t i = 0; i < n; i++) {
            int32_t v = B[i];
            if (v > 0) add(shells[shell_at(i)], double(v));
        }
    };
    auto mean_of = [](const radial_shell& s) { return s.count ? s.sum / s.count : 0.0; };
    auto sigma_of = [](const radial_shell& s) { return s.count > 1 ? std::sqrt(s.sum / (s.count - 1)) : 0.0; };
    pass([](radial_shell& s, double v) { s.count++, s.sum += v; });
    for (auto& s : shells) s.mean = mean_of(s);
    pass([](radial_shell& s, double v) { s.count++, s.sum += (v - s.mean) * (v - s.mean); });
    for (auto& s : shells) s.sigma = sigma_of(s);
    pass([](radial_shell& s, double v) {
        if (v <= s.mean + 8 * s.sigma) s.count++, s.sum += v;
    });
    for (auto& s : shells) s.mean = mean_of(s);
    pass([](radial_shell& s, double v) {
        if (v <= s.mean + 8 * s.sigma) s.count++, s.sum += (v - s.mean) * (v - s.mean);
    });
    for (auto& s : shells) s.sigma = sigma_of(s);
    pass([](radial_shell& s, double v) {
        if (s.mean - 2 * s.sigma <= v && v <= s.mean + 2 * s.sigma) s.count++, s.sum += v;
    });
    for (int r = 0; r <= max_shell_radius; r++) final_mean[r] = mean_of(shells[r]);
}

}  // namespace

void radial_shell_means(const int32_t* B, int w, int h, int64_t cx, int64_t cy, double* final_mean)
{
    shell_means(B, int64_t(w) * h, [&](int64_t i) { return shell_of(cx - i % w, cy - i / w); }, final_mean);
}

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
    int counts[spot_radius_none + 1] = {};
    for (int p = 0; p < n; p++) {
        int r = spot_radius(src, w, h, truncate_to_int(peaks[p].column + 0.5), truncate_to_int(peaks[p].row + 0.5));
        counts[r]++;
        peaks[p].radius = uint8_t(r);
    }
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
    for (int p = 0; p < n; p++) {
        const int cx = truncate_to_int(peaks[p].column + 0.5), cy = truncate_to_int(peaks[p].row + 0.5);
        double mean = 0.0, sigma = 0.0;
        spot_statistics(image, w, h, cx, cy, &mean, &sigma);
        const int32_t t = truncate_to_int(mean + 2.0 * sigma);
        const int s = peaks[p].isigma > 100.0f ? 24 : 12;
        for (int64_t y = std::max<int64_t>(0, int64_t(cy) - s); y <= std::min<int64_t>(h - 1, int64_t(cy) + s); y++)
            for (int64_t x = std::max<int64_t>(0, int64_t(cx) - s); x <= std::min<int64_t>(w - 1, int64_t(cx) + s);
                 x++)
                if (image[y * w + x] > t) out[y * w + x] = -1;
        mask_disk(out, w, h, cx, cy, 1);
    }
}

int remove_spots(const int32_t* src, int w, int h, int32_t* out)
{
    const size_t n = size_t(w) * size_t(h);
    int32_t* M = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * n));
    if (!M) {
        no_memory();
        return -1;
    }
    peak_record* peaks = nullptr;
    int count = background_peak_search(src, w, h, 0, 5, 0, 5.0, &peaks);
    if (!peaks) count = 0;
    estimate_spot_radii(src, w, h, peaks, count);
    std::memcpy(out, src, sizeof(int32_t) * n);
    std::memcpy(M, src, sizeof(int32_t) * n);
    mask_spots(M, w, h, peaks, count, out);
    std::memcpy(M, out, sizeof(int32_t) * n);
    std::memcpy(out, src, sizeof(int32_t) * n);
    for (int p = 0; p < count; p++) remove_spot(src, M, w, h, peaks[p], out);
    std::free(M);
    return 1;
}

int local_background(const int32_t* src, int w, int h, int32_t* dst, int mode, double fraction)
{
    if (copies_unchanged(src, w, h, dst, mode, fraction)) return 1;
    if (!smoothed_background(src, w, h, dst)) return -1;
    const int64_t n = int64_t(w) * h;
    const float f = float(fraction);
    if (mode == 9) {
        for (int64_t i = 0; i < n; i++) dst[i] = truncate_to_int(float(src[i]) - float(dst[i]) * f);
    } else if (mode == 10) {
        double sum = 0.0;
        for (int64_t i = 0; i < n; i++) sum += dst[i];
        const double M = sum / double(n);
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
    const int64_t n = int64_t(w) * h;
    uint16_t* shell = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * size_t(n)));
    if (!shell) {
        no_memory();
        return -1;
    }
    fill_shell_map(w, h, cx, cy, shell);
    static thread_local std::vector<double> final_mean(max_shell_radius + 1);  // heap: see remove_spot
    shell_means(dst, n, [shell](int64_t i) { return shell[i]; }, final_mean.data());
    const double f = double(float(fraction));
    const double* means = final_mean.data();  // this thread's table, read by the fill's threads
    auto shell_at = [means, shell](int64_t i) { return means[shell[i]]; };
    if (mode == 0) {
#pragma omp parallel for schedule(static)
        for (int64_t i = 0; i < n; i++) dst[i] = round_even_to_int(shell_at(i));
    } else if (mode == 9) {
#pragma omp parallel for schedule(static)
        for (int64_t i = 0; i < n; i++) dst[i] = src[i] > 0 ? truncate_to_int(double(src[i]) - f * shell_at(i)) : 0;
    } else if (mode == 10) {
        double sum = 0.0;
        for (int64_t i = 0; i < n; i++) sum += shell_at(i);
        const double M = sum / double(n);
        for (int64_t i = 0; i < n; i++) {
            double b = shell_at(i);
            dst[i] = b == 0.0 ? src[i] : truncate_to_int(double(src[i]) * (f * (M / b - 1.0) + 1.0));
        }
    }
    std::free(shell);
    return 1;
}
