/*
 * Computes image statistics and overflow counts by handing out runs of the data, adding each run's
 * result to slot t, and merging the slots on the calling thread afterwards. Sums and counts are
 * integers and equal extremes go to the earlier position, so the way the data is divided does not
 * change the result.
 */
#include "core/statistics_par.h"

#include <omp.h>

#include <algorithm>
#include <vector>

#include "core/overflow_count_impl.h"
#include "core/parallel_blocks.h"
#include "core/run_modes.h"
#include "core/statistics.h"
#include "core/statistics_scan_impl.h"

using statistics_scan::stats_slot;
using statistics_scan::scan_run;

namespace {

// One thread's share of the overflow count.
struct overflow_slot {
    int took_part = 0;
    overflow_counts counts;
};

}  // namespace

void image_statistics_par(const int32_t* data, int64_t count, int32_t* minimum, int32_t* maximum,
                          float* mean, float* sigma)
{
    // scan_run reads data[0] and the mean divides by count, so an empty image must leave here.
    if (count < 1) {
        *minimum = *maximum = 0;
        *mean = 0.0f;
        return;
    }
    const bool positions = verbose != 0;
    std::vector<stats_slot> slots(std::max(1, omp_get_max_threads()));
    for_each_run(count, image_pass_run, int(slots.size()), [&](int64_t begin, int64_t end, int t) {
        // scan_run overwrites the slot it is given, so each run gets a fresh one; scanning
        // straight into slots[t] would lose the runs added before.
        stats_slot run;
        scan_run(data, begin, end, positions, run);
        statistics_scan::add_slot(slots[size_t(t)], run);
    });
    // Slots that got no run are skipped by add_slot; otherwise their initial 0 would become the
    // minimum of an image whose values are all positive.
    stats_slot total;
    for (const stats_slot& s : slots) statistics_scan::add_slot(total, s);
    if (positions)
        report_image_extremes(total.lo, total.lo_at, total.hi, total.hi_at, total.minus_one,
                              total.minus_two);
    *minimum = total.lo;
    *maximum = total.hi;
    *mean = static_cast<float>(double(total.sum) / double(count));
    // The incoming sigma is the request: zero skips this second pass over the data and stays zero.
    if (*sigma != 0.0f) sigma_of_pixels(data, count, sigma);
}

void count_overflows_par(const int32_t* data, int width, int height, int32_t threshold,
                         int32_t* count, int32_t* spots)
{
    *count = *spots = 0;
    if (width <= 0 || height <= 0) return;
    const int64_t w = width;
    const int64_t later_rows = int64_t(height) - 1;
    std::vector<overflow_slot> slots(std::max(1, omp_get_max_threads()));
    // Images of one or two columns have no inner columns; the edge pass below covers them alone.
    if (later_rows > 0 && w > 2) {
        // A row wider than image_pass_run would give 0 rows per run, hence the lower bound of 1.
        const int64_t rows_per_run = std::max<int64_t>(1, image_pass_run / w);
        for_each_run(later_rows, rows_per_run, int(slots.size()), [&](int64_t begin, int64_t end, int t) {
            overflow_counts c;
            // Runs count from 0 but rows from 1: height 5 gives 4 later rows, and indices 0 to 3
            // become y 1 to 4.
            for (int64_t y = begin + 1; y < end + 1; y++) count_overflow_row_interior(data, w, y, threshold, c);
            slots[size_t(t)].counts.pixels += c.pixels;
            slots[size_t(t)].counts.spots += c.spots;
            slots[size_t(t)].took_part = 1;
        });
    }
    overflow_counts total;
    count_overflow_first_row(data, w, threshold, total);
    for (int64_t y = 1; y < height; y++) count_overflow_row_edges(data, w, y, threshold, total);
    for (const overflow_slot& s : slots) {
        if (!s.took_part) continue;
        total.pixels += s.counts.pixels;
        total.spots += s.counts.spots;
    }
    *count = static_cast<int32_t>(total.pixels);
    *spots = static_cast<int32_t>(total.spots);
}
