#include "core/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/parallel_blocks.h"
#include "core/raw_layout.h"
#include "core/region_copy.h"
#include "core/run_modes.h"
#include "core/statistics_par.h"
#include "core/statistics_scan_impl.h"

namespace {

__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

constexpr int box_side = 19;                     // spot box edge, pixels
constexpr int box_half = 9;                      // centre offset inside the box
constexpr int box_count = box_side * box_side;   // 361 values
constexpr int background_end = 270;              // sorted values below this index are background candidates

// Background level of a sorted spot box whose first value of at least 1 is at
// index first: a mean of the upper part of the background candidates plus two
// sigmas; 0 when the candidates hold no such value.
int background_level(const int32_t* sorted, int first)
{
    if (first >= background_end) return 0;
    float sigma = 0.0f;
    sigma_of_pixels(sorted + first, background_end - first, &sigma);
    if (sorted[0] == 0 && sigma > 50.0f) sigma = 50.0f;  // box ran off the image
    int start = first + 90 <= background_end - 1 ? first + 90 : first;
    int64_t n = background_end - start;
    int64_t sum = 0;
    for (int i = start; i < background_end; i++) sum += sorted[i];
    int64_t mean = (sum + n / 2) / n;
    return truncate_to_int(static_cast<float>(mean) + 2.0f * sigma);
}

// Half-width of the peak square: grows from the centre until the square holds
// a pixel at or below the level (but above 0), at most to the whole box.
int peak_half_width(const int32_t* box, int level)
{
    for (int r = 0; r < box_half; r++) {
        for (int row = box_half - r; row <= box_half + r; row++)
            for (int col = box_half - r; col <= box_half + r; col++) {
                int32_t v = box[row * box_side + col];
                if (v > 0 && v <= level) return r;
            }
    }
    return box_half;
}

// Adds pixel (x, y) to the sum and count when it lies inside the image and is not 0.
void add_nonzero(const int32_t* data, int width, int height, int x, int y, double& sum,
                 int& count)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    int32_t v = data[int64_t(y) * width + x];
    if (v == 0) return;
    sum += v;
    count++;
}

}  // namespace

void sigma_of_pixels(const int32_t* values, int64_t count, float* sigma)
{
    *sigma = 0.0f;
    if (count < 2) return;
    const int32_t limit = minval;
    int64_t valid = 0;
    int64_t sum = 0;
    uint128 squares = 0;  // exact: at most 2^31 squares of at most 2^62
    for (int64_t i = 0; i < count; i++) {
        int32_t v = values[i];
        if (v <= limit) continue;
        valid++;
        sum += v;
        squares += static_cast<uint64_t>(int64_t(v) * v);
    }
    if (valid < 2) return;
    // valid * squares - sum^2 is exact and never negative, so a constant image
    // gives exactly 0 rather than a rounding residue or a not-a-number.
    int128 spread = static_cast<int128>(squares) * valid - static_cast<int128>(sum) * sum;
    double variance = static_cast<double>(spread) / (double(valid) * double(valid - 1));
    *sigma = static_cast<float>(std::sqrt(variance));
}

void report_image_extremes(int32_t minimum, int64_t min_at, int32_t maximum, int64_t max_at,
                           int64_t minus_one, int64_t minus_two)
{
    // Without a known width the positions are given as offsets in the first row.
    int64_t width = image_nx > 0 ? image_nx : INT64_MAX;
    report_message("MinI: %d at %d,%d\nMaxI: %d at %d,%d",
                  minimum, int(min_at % width), int(min_at / width), maximum, int(max_at % width),
                  int(max_at / width));
    report_message("# of -1 pixels: %d\n# of -2 pixels: %d",
                  int(minus_one), int(minus_two));
}

void image_statistics(const int32_t* data, int64_t count, int32_t* minimum, int32_t* maximum,
                      float* mean, float* sigma)
{
    if (parallel) {
        image_statistics_par(data, count, minimum, maximum, mean, sigma);
        return;
    }
    if (count < 1) {
        *minimum = *maximum = 0;
        *mean = 0.0f;
        *sigma = 0.0f;
        return;
    }
    int32_t lo = data[0], hi = data[0];
    int64_t sum = 0;
    if (verbose) {
        statistics_scan::stats_slot s;
        statistics_scan::scan_run(data, 0, count, true, s);
        lo = s.lo;
        hi = s.hi;
        sum = s.sum;
        report_image_extremes(lo, s.lo_at, hi, s.hi_at, s.minus_one, s.minus_two);
    } else {
        // Minimum, maximum and an integer sum are exact in any order, so the
        // runs go to whichever thread asks next: one the system stops holds
        // up only the run it has.
        const int threads = image_pass_threads(count);
#pragma omp parallel for if (threads > 1) num_threads(threads) schedule(dynamic, image_pass_run) \
    reduction(min : lo) reduction(max : hi) reduction(+ : sum)
        for (int64_t i = 0; i < count; i++) {
            int32_t v = data[i];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            sum += v;
        }
    }
    *minimum = lo;
    *maximum = hi;
    *mean = static_cast<float>(double(sum) / double(count));
    image_sigma(data, count, sigma);
}

void image_sigma(const int32_t* data, int64_t count, float* sigma)
{
    if (*sigma == 0.0f) return;
    if (weak_data)
        *sigma = padsmooth_sigma;
    else
        sigma_of_pixels(data, count, sigma);
}

double spot_isigma(const int32_t* data, int width, int height, int x, int y, int force)
{
    int32_t box[box_count];
    int32_t sorted[box_count];
    copy_region(data, width, height, box, box_side, box_side, x - box_half, y - box_half);
    std::copy(box, box + box_count, sorted);
    // Ascending integer order, as quick_sort_int with a difference comparator gives.
    std::sort(sorted, sorted + box_count);
    int first = 0;
    while (first < box_count && sorted[first] < 1) first++;
    if (first == box_count) return 0;  // nothing in the box reaches 1
    int level = background_level(sorted, first);

    int r = peak_half_width(box, level);
    if (r <= 1 && !force) return 0.0;

    int k = 0, m = 0;
    float peak = 0.0f, background = 0.0f;
    for (int row = 0; row < box_side; row++)
        for (int col = 0; col < box_side; col++) {
            int32_t v = box[row * box_side + col];
            bool inside = std::abs(row - box_half) <= r && std::abs(col - box_half) <= r;
            if (inside) {
                if (v > level) { k++; peak += v; }
            } else {
                m++;
                background += v;
            }
        }
    if (k <= 0 || peak == 0.0f || m <= 1 || peak + background < 1.0f) return 0.0;
    double expected = double(k) * background / m;
    double net = peak - expected;
    if (net <= 0.0) return 0.0;
    double variance = peak + expected;
    if (variance <= 0.0) return 0.0;
    float s = static_cast<float>(std::sqrt(variance));
    if (s <= 0.0f) return 0.0;
    return net / s;
}

double cursor_isigma(const int32_t* data, int width, int height, int x, int y)
{
    if (auto_sigma) return spot_isigma(data, width, height, x, y, 1);
    double peak = 0.0, ring = 0.0;
    int k = 0, m = 0;
    for (int row = y - 4; row <= y + 4; row++)
        for (int col = x - 4; col <= x + 4; col++) add_nonzero(data, width, height, col, row, peak, k);
    for (int col = x - 5; col <= x + 5; col++) {
        add_nonzero(data, width, height, col, y - 5, ring, m);
        add_nonzero(data, width, height, col, y + 5, ring, m);
    }
    for (int row = y - 4; row <= y + 4; row++) {
        add_nonzero(data, width, height, x - 5, row, ring, m);
        add_nonzero(data, width, height, x + 5, row, ring, m);
    }
    if (k <= 0 || m <= 1) return 0.0;
    double expected = k * ring / m;
    double net = peak - expected;
    if (net <= 0.0) return 0.0;
    double variance = expected + peak;
    if (variance <= 0.0) return 0.0;
    return net / std::sqrt(variance);
}

void least_squares_fit(int count, const float* xs, const float* ys, float* slope,
                       float* intercept)
{
    if (count <= 0) {
        *slope = *intercept = 0.0f;
        return;
    }
    double mean_x = 0.0, mean_y = 0.0;
    for (int i = 0; i < count; i++) {
        mean_x += xs[i];
        mean_y += ys[i];
    }
    mean_x /= count;
    mean_y /= count;
    double sxy = 0.0, sxx = 0.0;
    for (int i = 0; i < count; i++) {
        double dx = xs[i] - mean_x;
        sxy += dx * (ys[i] - mean_y);
        sxx += dx * dx;
    }
    *slope = static_cast<float>(sxy / (sxx == 0.0 ? 1e-7 : sxx));
    *intercept = static_cast<float>(mean_y - mean_x * *slope);
}
