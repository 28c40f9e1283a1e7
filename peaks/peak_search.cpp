#include "peaks/peak_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/sort.h"
#include "peaks/box_centroid.h"
#include "peaks/ice_rings.h"
#include "peaks/peak_files.h"

namespace {

// Sizes of the fast search for a spot spacing.
struct tile_rules {
    int tile;         // tile side N; windows are N + 1 with the guard row and column
    int half;         // half side of the I/sigma box, (N - 1) / 2
    int peak_weight;  // pixels inside the border of the I/sigma box
    int ring_weight;  // pixels on its border
    int box;          // centroid box side
};

tile_rules rules_for(int spacing)
{
    if (spacing <= 2) return {5, 2, 9, 16, 3};
    if (spacing <= 4) return {5, 2, 9, 16, spacing};
    if (spacing <= 8) return {7, 3, 25, 24, spacing};
    return {7, 3, 25, 24, 9};
}

inline int32_t at(const int32_t* data, int width, int64_t x, int64_t y) { return data[size_t(y) * width + size_t(x)]; }

// Sums of the (2h + 1)-pixel square about (x, y), clipped to the image: the
// border R, the inside P (64-bit: bright 32-bit pixels overflow 32 bits) and
// the pixels at or above the overload value.
struct box_sums {
    int64_t ring = 0;
    int64_t peak = 0;
    int overloads = 0;
};

box_sums square_sums(const int32_t* data, int width, int height, int x, int y, int h)
{
    box_sums s;
    const int64_t x0 = std::max<int64_t>(int64_t(x) - h, 0), x1 = std::min<int64_t>(int64_t(x) + h, width - 1);
    const int64_t y0 = std::max<int64_t>(int64_t(y) - h, 0), y1 = std::min<int64_t>(int64_t(y) + h, height - 1);
    for (int64_t j = y0; j <= y1; j++) {
        for (int64_t i = x0; i <= x1; i++) {
            const int32_t v = at(data, width, i, j);
            if (j == y0 || j == y1 || i == x0 || i == x1)
                s.ring += v;
            else
                s.peak += v;
            if (v >= ovf_value) s.overloads++;
        }
    }
    return s;
}

// The window of the tile whose interior starts at (left + 1, top + 1):
// position of its maximum, the first in the scan order rows from the top
// (guard row first), each row from the right (guard column last).
void window_maximum(const int32_t* data, int width, int left, int top, int n, int& mx, int& my)
{
    int32_t best = at(data, width, left + n, top);
    mx = left + n;
    my = top;
    for (int y = top; y <= top + n; y++) {
        const int32_t* row = data + size_t(y) * width;
        for (int x = left + n; x >= left; x--) {
            if (row[x] > best) {
                best = row[x];
                mx = x;
                my = y;
            }
        }
    }
}

// Measures the candidate at (x, y) and appends it when it passes; false when
// the list could not grow.
bool try_tile_candidate(const int32_t* data, int width, int height, int x, int y, const tile_rules& t,
                        float threshold, int avoid_zero)
{
    double cx = 0.0, cy = 0.0;
    box_centroid(data, width, height, x, y, &cx, &cy, t.box, t.box);
    const int X = truncate_to_int(cx + 0.5), Y = truncate_to_int(cy + 0.5);
    const box_sums s = square_sums(data, width, height, X, Y, t.half);
    const double b = double(s.ring) * t.peak_weight / t.ring_weight;
    const double sigma = std::sqrt(std::fabs(double(s.peak) + b));
    const double isigma = sigma > 0 ? (double(s.peak) - b) / sigma : 0.0;
    if (!(isigma > threshold)) return true;
    if (show_ovf && s.overloads > 6) return true;
    if (!is_square_max(data, width, height, X, Y, 3)) return true;
    if (avoid_zero && !(X > 5 && X < width - 6 && Y > 5 && Y < height - 6 && !has_zero_pixels(data, width, X, Y)))
        return true;
    return append_peak({float(cy), float(cx), float(isigma), 0.0f, 0});
}

// One candidate per tile: the tiles' interiors are rows kN + 1 .. kN + N and
// columns mN + 1 .. mN + N lying wholly in the image.
void tile_search(const int32_t* data, int width, int height, int spacing, double min_isigma, int avoid_zero)
{
    const tile_rules t = rules_for(spacing);
    const float threshold = min_isigma > 0 ? float(min_isigma) : 1.0f;
    const int n = t.tile;
    for (int top = 0; top + n <= height - 1; top += n) {
        for (int left = 0; left + n <= width - 1; left += n) {
            int mx = 0, my = 0;
            window_maximum(data, width, left, top, n, mx, my);
            if (my == top || mx == left || at(data, width, mx, my) <= 1) continue;
            if (!try_tile_candidate(data, width, height, mx, my, t, threshold, avoid_zero)) return;
        }
    }
}

void reject(peak_record& r) { r.row = r.column = r.isigma = rejected_peak; }

// Rejects the records whose rounded distance from the beam centre is a
// flagged ice-ring radius. A beam centre far off or not finite flags nothing.
void reject_on_ice_rings(int n)
{
    report_warning("Beam Center (used for ice ring removal): %1.2f %1.2f\n", beam_x_px, beam_y_px);
    for (int i = 0; i < n; i++) {
        peak_record& r = peak_list[i];
        const double dx = beam_x_px - r.column, dy = beam_y_px - r.row;
        const double d = std::sqrt(dx * dx + dy * dy) + 0.5;
        if (d < ice_ring_table_size - 1 && ice_ring_radii[int(d)]) reject(r);
    }
}

// Of two records closer than spacing in both row and column the weaker goes
// (the earlier of equals). Rejected records are still compared as j, at
// their coordinates of -9999.
void reject_duplicates(int n, int spacing)
{
    for (int i = 0; i < n; i++) {
        peak_record& a = peak_list[i];
        if (a.isigma == rejected_peak) continue;
        for (int j = i + 1; j < n; j++) {
            peak_record& b = peak_list[j];
            if (!(std::fabs(double(a.row) - b.row) < spacing && std::fabs(double(a.column) - b.column) < spacing))
                continue;
            if (a.isigma > b.isigma) {
                reject(b);
            } else {
                reject(a);
                break;
            }
        }
    }
}

}  // namespace

peak_search_switches peak_switches_in_use()
{
    if (find_peaks) return {1, 1, 0};
    return window_search_switches;
}

int is_square_max(const int32_t* data, int width, int height, int x, int y, int r)
{
    if (!(r <= x && int64_t(x) < int64_t(width) - r && r <= y && int64_t(y) < int64_t(height) - r)) return 0;
    if (r <= 0) return 1;
    const int32_t v = at(data, width, x, y);
    for (int k = -r; k <= r; k++) {
        if (at(data, width, x + k, y - r) > v || at(data, width, x + k, y + r) > v) return 0;
        if (at(data, width, x - r, y + k) > v || at(data, width, x + r, y + k) > v) return 0;
    }
    return 1;
}

int dps_peaksearch(const int32_t* data, int width, int height, int max_spots, int spacing, double min_isigma)
{
    if (!start_peak_list()) return 0;
    const peak_search_switches sw = peak_switches_in_use();
    ignore_ice_rings = sw.ignore_ice_rings;
    if (sw.fast && debug) {
        trace("fast_peak_search=%d\n", sw.fast);
        trace("avoid_zero_pixels=%d\n", sw.avoid_zero_pixels);
        trace("ignore_ice_rings=%d\n", sw.ignore_ice_rings);
    }
    if (ignore_ice_rings) find_ice_rings(data, width, height);
    int n = 0;
    if (sw.fast) {
        tile_search(data, width, height, spacing, min_isigma, sw.avoid_zero_pixels);
        n = peak_count;
    } else {
        n = dps_peaksearch_full(data, width, height, max_spots, spacing, 1, min_isigma, nullptr);
        if (!peak_list) return 0;  // the thorough search could not start its list
    }
    if (ignore_ice_rings) reject_on_ice_rings(n);
    if (spacing > 0 && n > 0) reject_duplicates(n, spacing);
    quick_sort(peak_list, size_t(n), sizeof(peak_record), compare_isigma_desc);
    if (max_spots >= 1 && n >= max_spots) n = max_spots;
    if (!write_peak_search_files(peak_list, n)) return -1;
    return n;
}
