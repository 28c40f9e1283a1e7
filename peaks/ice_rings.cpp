#include "peaks/ice_rings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/geometry.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "peaks/state.h"

namespace {

constexpr int last_radius = ice_ring_table_size - 1;  // 8192: larger radii take no part
constexpr int left_out = 10;                          // radii below rmax left out of the analysis
constexpr int flag_reach = 10;                        // radii flagged each side of a ring's middle
constexpr double far_beam = 1073741824.0;             // 2^30 pixels: beyond, the centre is not used

// Working tables of one call, fixed in size (the filter allocates nothing).
struct radial_tables {
    int32_t count[ice_ring_table_size];
    float sum[ice_ring_table_size];
    float mean1[ice_ring_table_size];
    float sigma1[ice_ring_table_size];
    float mean2[ice_ring_table_size];
    float sigma2[ice_ring_table_size];
    float profile[ice_ring_table_size];
    float gradient[ice_ring_table_size];
    float window_mean[ice_ring_table_size];
    float window_sigma[ice_ring_table_size];
    bool window_filled[ice_ring_table_size];  // the window held two values or more
};
radial_tables t;

// Whole-pixel radius of (x, y) about (bx, by): squares summed in 64 bits.
inline int64_t radius(int64_t bx, int64_t by, int64_t x, int64_t y)
{
    const int64_t dx = bx - x, dy = by - y;
    return int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
}

void clear_bins()
{
    std::memset(t.count, 0, sizeof t.count);
    std::memset(t.sum, 0, sizeof t.sum);
}

// One pass over the pixels within last_radius: add(r, v) for every non-zero
// value v at radius r, in row order.
template <typename Add>
void radial_pass(const int32_t* data, int nx, int ny, int64_t bx, int64_t by, Add add)
{
    clear_bins();
    for (int y = 0; y < ny; y++) {
        const int32_t* row = data + size_t(y) * nx;
        for (int x = 0; x < nx; x++) {
            const int32_t v = row[x];
            if (v == 0) continue;
            const int64_t r = radius(bx, by, x, y);
            if (r <= last_radius) add(int(r), float(v));
        }
    }
}

inline float bin_mean(int r) { return t.count[r] > 0 ? t.sum[r] / t.count[r] : 0.0f; }
inline float bin_sigma(int r) { return t.count[r] > 1 ? std::sqrt(t.sum[r] / (t.count[r] - 1)) : 0.0f; }

// The clipped mean of every radius into t.profile.
void radial_profile(const int32_t* data, int nx, int ny, int64_t bx, int64_t by)
{
    auto count = [](int r, float v) { t.count[r]++, t.sum[r] += v; };
    radial_pass(data, nx, ny, bx, by, count);
    for (int r = 0; r <= last_radius; r++) t.mean1[r] = bin_mean(r);
    radial_pass(data, nx, ny, bx, by, [](int r, float v) {
        const float d = v - t.mean1[r];
        t.count[r]++, t.sum[r] += d * d;
    });
    for (int r = 0; r <= last_radius; r++) t.sigma1[r] = bin_sigma(r);
    radial_pass(data, nx, ny, bx, by, [&](int r, float v) {
        if (t.mean1[r] - 8 * t.sigma1[r] < v && v < t.mean1[r] + 8 * t.sigma1[r]) count(r, v);
    });
    for (int r = 0; r <= last_radius; r++) t.mean2[r] = bin_mean(r);
    radial_pass(data, nx, ny, bx, by, [](int r, float v) {
        if (!(t.mean2[r] - 8 * t.sigma1[r] < v && v < t.mean2[r] + 8 * t.sigma1[r])) return;
        const float d = v - t.mean2[r];
        t.count[r]++, t.sum[r] += d * d;
    });
    for (int r = 0; r <= last_radius; r++) t.sigma2[r] = bin_sigma(r);
    radial_pass(data, nx, ny, bx, by, [&](int r, float v) {
        if (t.mean2[r] - 4 * t.sigma2[r] < v && v < t.mean2[r] + 4 * t.sigma2[r]) count(r, v);
    });
    for (int r = 0; r <= last_radius; r++) t.profile[r] = bin_mean(r);
}

// Mean and spread of the gradients about each i: a window of nbins / 5
// values starting nbins / 10 before i, then again over the values within two
// deviations of the first mean. A window of fewer than two values is marked
// unfilled and takes no part in the ring test.
void window_statistics(int nbins)
{
    const int w = nbins / 5, d = nbins / 10;
    for (int i = 0; i < nbins; i++) {
        const int lo = std::max(i - d, 0), hi = std::min(i - d + w - 1, nbins - 1);
        const int n = hi - lo + 1;
        t.window_mean[i] = 0.0f;
        t.window_filled[i] = w > 0 && n >= 2;
        if (!t.window_filled[i]) {
            t.window_sigma[i] = 1.0f;
            continue;
        }
        double sum = 0.0;
        for (int j = lo; j <= hi; j++) sum += t.gradient[j];
        const float m = float(sum / n);
        double squares = 0.0;
        for (int j = lo; j <= hi; j++) squares += double(t.gradient[j] - m) * (t.gradient[j] - m);
        const float s = float(std::sqrt(squares / (n - 1)));
        t.window_mean[i] = m;
        if (s == 0.0f) {
            t.window_sigma[i] = 1.0f;
            continue;
        }
        int k = 0;
        double kept = 0.0, kept_squares = 0.0;
        for (int j = lo; j <= hi; j++)
            if (std::fabs(t.gradient[j] - m) / s < 2.0f) k++, kept += t.gradient[j];
        if (k < 2) {
            t.window_sigma[i] = 0.0f;
            continue;
        }
        const float km = float(kept / k);
        for (int j = lo; j <= hi; j++)
            if (std::fabs(t.gradient[j] - m) / s < 2.0f) kept_squares += double(t.gradient[j] - km) * (t.gradient[j] - km);
        t.window_mean[i] = km;
        t.window_sigma[i] = float(std::sqrt(kept_squares / (k - 1)));
    }
}

// |G - M| / S of gradient i beyond 3, with a filled window and S not 0.
bool outlying(int i)
{
    return t.window_filled[i] && t.window_sigma[i] != 0.0f &&
           std::fabs(t.gradient[i] - t.window_mean[i]) / t.window_sigma[i] > 3.0f;
}

void flag_rings(int nbins)
{
    for (int k = 0; k + 2 <= nbins - 1; k++) {
        if (!outlying(k) || !outlying(k + 1) || !outlying(k + 2)) continue;
        const int m = k + 1;
        for (int r = std::max(m - flag_reach, 0); r <= std::min(m + flag_reach, last_radius - 1); r++)
            ice_ring_radii[r] = 1;
    }
}

void print_tables(int nbins)
{
    std::printf("\n\"Radial Data\"\n");
    for (int i = 0; i <= nbins; i++) std::printf("%d %f\n", i, t.profile[i]);
    std::printf("\n\"Gradient\"\n");
    for (int i = 0; i < nbins; i++) std::printf("%d %f\n", i, t.gradient[i]);
    std::printf("\n\"Sigma of Gradient\"\n");
    for (int i = 0; i < nbins; i++) std::printf("%d %f\n", i, t.window_sigma[i]);
    std::printf("\n\"I/Sigma of Gradient\"\n");
    for (int i = 0; i < nbins; i++) std::printf("%d %f\n", i, (t.gradient[i] - t.window_mean[i]) / t.window_sigma[i]);
    std::printf("\n\"Ignored radii\"\n");
    for (int i = 0; i < nbins; i++) std::printf("%d %d\n", i, 10 * ice_ring_radii[i]);
}

// Largest radius of the image's extent, measured at (1, 1) and (nx + 2, ny + 2)
// and the other two such points; at least 0.
int64_t extent(int nx, int ny, int64_t bx, int64_t by)
{
    int64_t rmax = 0;
    for (int64_t x : {int64_t(1), int64_t(nx) + 2})
        for (int64_t y : {int64_t(1), int64_t(ny) + 2}) rmax = std::max(rmax, radius(bx, by, x, y));
    return rmax;
}

}  // namespace

void find_ice_rings(const int32_t* data, int nx, int ny)
{
    std::memset(ice_ring_radii, 0, sizeof ice_ring_radii);
    // A centre that is not finite or lies beyond 2^30 pixels has no pixel
    // within 8192 and cannot be made an integer safely: nothing is flagged.
    const bool usable = std::fabs(beam_x_px) < far_beam && std::fabs(beam_y_px) < far_beam;
    const int64_t bx = usable ? int64_t(beam_x_px) : 0, by = usable ? int64_t(beam_y_px) : 0;
    const int64_t rmax = usable ? extent(nx, ny, bx, by) : INT32_MAX;
    int nbins = int(rmax) - left_out;
    if (rmax > last_radius) {
        report_warning("WARNING: Radius Too Large: %d, Using: %d\n", int(std::min<int64_t>(rmax, INT32_MAX)),
                     last_radius);
        report_warning("WARNING: Check the Beam Center (Edit->Settings)\n");
        report_warning("WARNING: Beam Center: %f,%f\n", beam_x_px, beam_y_px);
        nbins = last_radius - left_out;
    }
    std::memset(t.profile, 0, sizeof t.profile);
    if (usable) radial_profile(data, nx, ny, bx, by);
    for (int i = 0; i < nbins; i++) t.gradient[i] = t.profile[i + 1] - t.profile[i];
    if (nbins >= 1) window_statistics(nbins);
    if (nbins >= 3) flag_rings(nbins);
    if (debug) print_tables(nbins);
}
