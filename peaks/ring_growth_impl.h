// The ring growth behind ring_growth_isigma and ring_growth_isigma_ovf: one
// body, the overload counting chosen at compile time.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image.h"  // minval
#include "core/sort.h"
#include "peaks/state.h"

namespace ring_growth {

constexpr int box_side = 49;                     // background box, centred on the spot
constexpr int box_values = box_side * box_side;  // 2401
constexpr int box_half = box_side / 2;           // 24

// The upper median of the box values above minval (pixels off the image and
// the central 5 x 5 count as 0), at least 1: the value at index
// (f + 2401) / 2 of the sorted values, f of them at or below minval, or the
// largest when all are. Selecting that one value gives what a full sort
// would, and keeps no table, so boxes can be measured on several threads.
inline float background(const int32_t* data, int width, int height, int x, int y)
{
    int32_t values[box_values];
    int dead = 0;
    for (int dy = -box_half; dy <= box_half; dy++) {
        int32_t* row = values + (dy + box_half) * box_side;
        const int64_t py = int64_t(y) + dy;
        for (int dx = -box_half; dx <= box_half; dx++) {
            const int64_t px = int64_t(x) + dx;
            const bool inside = px >= 0 && px < width && py >= 0 && py < height;
            row[dx + box_half] = inside ? data[size_t(py) * width + size_t(px)] : 0;
        }
        if (dy >= -2 && dy <= 2)
            for (int dx = -2; dx <= 2; dx++) row[dx + box_half] = 0;
        for (int k = 0; k < box_side; k++) dead += row[k] <= minval;
    }
    const int32_t b = dead < box_values ? select_rank_int(values, box_values, (dead + box_values) / 2)
                                        : *std::max_element(values, values + box_values);
    return b < 1 ? 1.0f : float(b);
}

// Grows rings about (x, y) until a counted pixel falls below the background
// (the ring stops there: kept with counting, dropped without), a ring's mean
// exceeds the one before, or ring 24 is done. Sums are 64-bit.
template <bool count_overloads>
double isigma(const int32_t* data, int width, int height, int x, int y, float* background_out, int overload_value,
              int* overload_count)
{
    const float bg = background(data, width, height, x, y);
    *background_out = bg;
    int64_t total = 0, pixels = 0;
    int overloads = 0;
    double previous_mean = 0.0;
    for (int r = 0; r < circle_table_radii; r++) {
        int64_t sum = 0, count = 0;
        bool stopped = false;
        for (int p = 0; p < qelm_ncircle[r] && !stopped; p++) {
            const int64_t px = int64_t(x) + qelm_circle[r][p].x, py = int64_t(y) + qelm_circle[r][p].y;
            if (px < 0 || px >= width || py < 0 || py >= height) continue;
            const int32_t v = data[size_t(py) * width + size_t(px)];
            if (v <= minval) continue;
            count++;
            sum += v;
            if (count_overloads && v >= overload_value) overloads++;
            stopped = v < bg;
        }
        if (stopped && !count_overloads) break;
        pixels += count;
        total += sum;
        if (stopped) break;
        const double mean = count > 0 ? double(sum) / double(count) : 0.0;
        if (r >= 1 && mean > previous_mean) break;
        previous_mean = mean;
    }
    if (count_overloads) *overload_count = overloads;
    if (pixels == 0) return 0.0;
    const double background_total = double(bg) * double(pixels);
    const double sigma = std::sqrt(std::fabs(double(total) + background_total));
    return sigma > 0 ? (double(total) - background_total) / sigma : 0.0;
}

}  // namespace ring_growth
