/*
 * Measures on the picture: statistics of a box of pixels, and the angle or rotations given by
 * three points. box_statistics and measure_three_points work from their arguments alone.
 * measure_angles gathers one point a call in file-level arrays and on the third passes them on
 * with the current geometry and reports the result.
 */
#include "ui/image/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/geometry.h"
#include "core/messages.h"
#include "core/raw_layout.h"

box_stats box_statistics(const int32_t* data, int nx, int ny, int x0, int y0, int w, int h)
{
    box_stats r{0, 0.0, 0.0, 0.0, 0.0};
    if (!data || w <= 0 || h <= 0) return r;
    // Clipped before any loop: a huge typed box costs no more than the image.
    const int64_t left = std::max<int64_t>(x0, 0), right = std::min<int64_t>(int64_t(x0) + w, nx);
    // Added in 64 bits because y0 + h may overflow int. With ny 100, y0 -5 and h 20 leave rows 0
    // to 14.
    const int64_t top = std::max<int64_t>(y0, 0), bottom = std::min<int64_t>(int64_t(y0) + h, ny);
    if (left >= right || top >= bottom) return r;
    double sum = 0.0, squares = 0.0;
    int32_t lo = data[size_t(top) * size_t(nx) + size_t(left)], hi = lo;
    for (int64_t j = top; j < bottom; j++) {
        const int32_t* row = data + size_t(j) * size_t(nx);
        for (int64_t i = left; i < right; i++) {
            const double v = row[i];
            sum += v;
            squares += v * v;
            lo = std::min(lo, row[i]);
            hi = std::max(hi, row[i]);
        }
    }
    r.n = (right - left) * (bottom - top);
    r.average = sum / double(r.n);
    // Values 2 and 4 give sum 6, squares 20 and average 3: the root of (20 - 18) / 1, about 1.414.
    // Rounding can push the difference just below zero, where the root would be NaN; a single
    // pixel keeps 0.
    if (r.n > 1) r.sdev = std::sqrt(std::max(0.0, (squares - sum * r.average) / double(r.n - 1)));
    r.min = lo;
    r.max = hi;
    return r;
}

namespace {

constexpr double degrees_per_radian = 360.0 / 6.283185307179586;
constexpr double together = 3.0;  // points closer than this (pixels) count as one

}  // namespace

three_point_result measure_three_points(const double x[3], const double y[3], double pixel_size, double distance,
                                        double beam_x, double beam_y)
{
    three_point_result r{0, 0.0, 0.0, 0.0};
    const double d01 = std::hypot(x[0] - x[1], y[0] - y[1]);
    const double d12 = std::hypot(x[1] - x[2], y[1] - y[2]);
    const double d20 = std::hypot(x[2] - x[0], y[2] - y[0]);
    if (d01 >= together && d12 >= together && d20 >= together) {
        // Law of cosines for the angle at the second point: sides 30 and 40 with 50 across give c
        // = 0, so 90 degrees.
        double c = (d01 * d01 + d12 * d12 - d20 * d20) / (2.0 * d01 * d12);
        r.is_angle = 1;
        r.angle = std::acos(std::clamp(c, -1.0, 1.0)) * degrees_per_radian;
        return r;
    }
    double horizontal = 0.0, vertical = 0.0;
    if (d01 < together && d12 < together && d20 < together) {
        const double mx = (x[0] + x[1] + x[2]) / 3.0, my = (y[0] + y[1] + y[2]) / 3.0;
        horizontal = std::atan2(beam_x - mx * pixel_size, distance);
        vertical = beam_y - my * pixel_size;
    } else {
        // The lone point's offset from the middle of the pair.
        int lone = d01 < together ? 2 : d12 < together ? 0 : 1;
        // When two distances are short the first test wins: points at x = 0, 2 and 4 make the last
        // one lone, 3 from the pair's middle.
        int a = (lone + 1) % 3, b = (lone + 2) % 3;
        const double dx = x[lone] - (x[a] + x[b]) / 2.0, dy = y[lone] - (y[a] + y[b]) / 2.0;
        horizontal = std::atan2(dx * pixel_size, distance);
        vertical = dy * pixel_size;
    }
    r.horizontal = horizontal * degrees_per_radian;
    r.vertical = std::atan2(vertical, distance) * degrees_per_radian;
    return r;
}

namespace {

double point_x[3];   // measuring points of the set in progress, image pixels
double point_y[3];   // y counted upwards (ny - 1 - row)
int point_count = 0; // points collected, 0 to 2 between calls

}  // namespace

void measure_angles(double x, double y)
{
    point_x[point_count] = x;
    point_y[point_count] = image_ny - 1 - y;
    point_count++;
    report_warning("Point #%d (%1.2f,%1.2f)\n", point_count, x, y);
    if (point_count < 3) return;
    // Reset here so that the next call starts a new set and the index does not pass 2.
    point_count = 0;
    three_point_result r = measure_three_points(point_x, point_y, pixelsize, detector_distance, beam_x_mm, beam_y_mm);
    if (r.is_angle) {
        report_warning("Angle = %f\n", r.angle);
    } else {
        report_warning("Horizontal Rotation = %1.3f\n", r.horizontal);
        report_warning("Vertical Rotation   = %1.3f\n", r.vertical);
    }
    std::fflush(stderr);
}
