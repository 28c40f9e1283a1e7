// The thorough mode of the peak search and its ring growth.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/parallel_blocks.h"
#include "core/run_modes.h"
#include "core/sort.h"
#include "peaks/box_centroid.h"
#include "peaks/peak_search.h"
#include "peaks/ring_growth_impl.h"

namespace {

inline int32_t at(const int32_t* data, int width, int x, int y) { return data[size_t(y) * width + size_t(x)]; }

// 1 when v at (x, y) is at least every pixel of the cross whose arms reach
// arm pixels along the row and the column (the caller keeps them inside).
bool cross_max(const int32_t* data, int width, int x, int y, int arm)
{
    const int32_t v = at(data, width, x, y);
    const int32_t* row = data + size_t(y) * width;
    // The row's arms without branches (noise makes a test per pixel
    // unpredictable); the column only for the few that pass.
    int32_t m = INT32_MIN;
    for (int k = 1; k <= arm; k++) m = std::max(m, std::max(row[x - k], row[x + k]));
    if (m > v) return false;
    for (int k = 1; k <= arm; k++)
        if (at(data, width, x, y - k) > v || at(data, width, x, y + k) > v) return false;
    return true;
}

// The first I/sigma: the 3 x 3 sum against the 16-pixel border of the 5 x 5
// square (which lies in the image), 64-bit sums.
double first_isigma(const int32_t* data, int width, int x, int y)
{
    int64_t peak = 0, ring = 0;
    for (int dy = -2; dy <= 2; dy++) {
        for (int dx = -2; dx <= 2; dx++) {
            const int32_t v = at(data, width, x + dx, y + dy);
            if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
                peak += v;
            else
                ring += v;
        }
    }
    const double b = double(ring) * 9.0 * 0.0625;
    const double sigma = std::sqrt(std::fabs(double(peak) + b));
    return sigma > 0 ? (double(peak) - b) / sigma : 0.0;
}

// Keeps the candidate (x, y) of first I/sigma isigma: walking back through the
// kept records, one within s in both row and column takes the candidate's
// place when weaker, or drops it; a record s rows away or more ends the walk.
// False when the list could not grow.
bool merge_candidate(int x, int y, double isigma, int s)
{
    const float fx = float(x), fy = float(y), fs = float(s);
    for (int k = peak_count - 1; k >= 0; k--) {
        peak_record& r = peak_list[k];
        if (std::fabs(r.row - fy) >= fs) break;
        if (std::fabs(r.column - fx) < fs) {
            if (isigma > r.isigma) r = {fy, fx, float(isigma), r.background, r.radius};
            return true;
        }
    }
    return append_peak({fy, fx, float(isigma), 0.0f, 0});
}

// A pixel that passed the candidate tests, in scan order.
struct candidate {
    int x, y;
    double isigma;
};

// Calls keep(candidate) for every pixel of rows first .. last - 1 with a
// value above 1 that is the largest of its cross, with a first I/sigma of at
// least 1.2 and not near a dead area (when asked), in scan order, until keep
// gives false. Both last tests only read, so the cheaper one goes first.
template <typename Keep>
bool scan_rows(const int32_t* data, int width, int height, int s, int avoid_zero, int first, int last, Keep keep)
{
    const int e = s - 1;
    for (int i = first; i < last; i++) {
        for (int j = e; j < width - e; j++) {
            if (at(data, width, j, i) <= 1 || !cross_max(data, width, j, i, s - 1)) continue;
            if (i < 2 || i > height - 3 || j < 2 || j > width - 3) continue;  // 5 x 5 square off the image
            const double isigma = first_isigma(data, width, j, i);
            if (isigma < 1.2) continue;
            const bool inner = j > 5 && j < width - 6 && i > 5 && i < height - 6;
            if (avoid_zero && !(inner && !has_zero_pixels(data, width, j, i))) continue;
            if (!keep(candidate{j, i, isigma})) return false;
        }
    }
    return true;
}

// Candidates of rows e .. height - e - 1 merged into the list in scan order.
// The tests run on the threads of an image pass, each on a block of rows,
// and the merge walks their finds in row order, as a single scan would; the
// single scan also stands in when the threads' lists cannot be had.
void scan_candidates(const int32_t* data, int width, int height, int s, int avoid_zero)
{
    const int e = s - 1, rows = height - 2 * e;
    auto merge = [s](const candidate& c) { return merge_candidate(c.x, c.y, c.isigma, s); };
    const int threads = image_pass_threads(int64_t(width) * height);
    if (threads > 1) {
        std::vector<std::vector<candidate>> found(threads);
        bool complete = true;
#pragma omp parallel num_threads(threads) reduction(&& : complete)
        {
            const int t = omp_get_thread_num();
            const item_run run = contiguous_share(rows, t, omp_get_num_threads());
            try {
                scan_rows(data, width, height, s, avoid_zero, int(e + run.begin), int(e + run.end),
                          [&](const candidate& c) {
                              found[t].push_back(c);
                              return true;
                          });
            } catch (const std::bad_alloc&) {
                complete = false;
            }
        }
        if (complete) {
            for (const std::vector<candidate>& block : found)
                for (const candidate& c : block)
                    if (!merge(c)) return;
            return;
        }
    }
    scan_rows(data, width, height, s, avoid_zero, e, e + rows, merge);
}

// Centres each record and measures it by ring growth; rejects the weak and
// (when shown) the overloaded ones. A centre off the image measures 0 with
// background 1.
void refine(const int32_t* data, int width, int height, int box, int overload_mode, float threshold)
{
    // Each record is measured on its own: the records go to all threads.
#pragma omp parallel for num_threads(image_pass_threads(int64_t(width) * height)) schedule(dynamic, 16)
    for (int k = 0; k < peak_count; k++) {
        peak_record& r = peak_list[k];
        double cx = 0.0, cy = 0.0;
        box_centroid(data, width, height, int(r.column), int(r.row), &cx, &cy, box, box);
        r.column = float(cx);
        r.row = float(cy);
        const int X = truncate_to_int(double(r.column) + 0.5), Y = truncate_to_int(double(r.row) + 0.5);
        double isigma = 0.0;
        float background = 1.0f;
        int overloads = 0;
        if (X >= 0 && X < width && Y >= 0 && Y < height) {
            if (overload_mode)
                isigma = ring_growth_isigma_ovf(data, width, height, X, Y, &background, ovf_value, &overloads);
            else
                isigma = ring_growth_isigma(data, width, height, X, Y, &background);
        }
        const bool keep = isigma > threshold && (!show_ovf || overloads <= 4);
        if (keep)
            r.isigma = float(isigma);
        else
            r.row = r.column = r.isigma = rejected_peak;
        r.background = background;
    }
}

// Of two records closer than s in both row and column the weaker goes; the
// comparisons of a record end at the first later one more than 2s rows below.
void reject_close_pairs(int s)
{
    for (int i = 0; i < peak_count; i++) {
        peak_record& a = peak_list[i];
        if (a.isigma == rejected_peak) continue;
        for (int j = i + 1; j < peak_count; j++) {
            peak_record& b = peak_list[j];
            if (b.isigma == rejected_peak) continue;
            if (double(b.row) > double(a.row) + 2.0 * s) break;
            if (!(std::fabs(double(a.row) - b.row) < s && std::fabs(double(a.column) - b.column) < s)) continue;
            if (a.isigma > b.isigma) {
                b.row = b.column = b.isigma = rejected_peak;
            } else {
                a.row = a.column = a.isigma = rejected_peak;
                break;
            }
        }
    }
}

// Moves the records that were not rejected down in their order.
int compact()
{
    int n = 0;
    for (int k = 0; k < peak_count; k++)
        if (peak_list[k].row != rejected_peak) peak_list[n++] = peak_list[k];
    peak_count = n;
    return n;
}

}  // namespace

double ring_growth_isigma(const int32_t* data, int width, int height, int x, int y, float* background)
{
    return ring_growth::isigma<false>(data, width, height, x, y, background, 0, nullptr);
}

double ring_growth_isigma_ovf(const int32_t* data, int width, int height, int x, int y, float* background,
                              int overload_value, int* overload_count)
{
    return ring_growth::isigma<true>(data, width, height, x, y, background, overload_value, overload_count);
}

int dps_peaksearch_full(const int32_t* data, int width, int height, int, int spacing, int overload_mode,
                        double min_isigma, peak_record** list_out)
{
    const int avoid_zero = peak_switches_in_use().avoid_zero_pixels;
    const int s = spacing > 2 ? spacing : 2;
    const int box = spacing > 2 ? std::min(spacing, 9) : 3;
    if (!start_peak_list()) return 0;
    if (height - (s - 1) > s - 1) scan_candidates(data, width, height, s, avoid_zero);
    int n = 0;
    if (peak_count > 0) {
        refine(data, width, height, box, overload_mode, float(min_isigma));
        reject_close_pairs(s);
        n = compact();
    }
    quick_sort(peak_list, size_t(n), sizeof(peak_record), compare_isigma_desc);
    if (list_out) *list_out = peak_list;
    return n;
}
