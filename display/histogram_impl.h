// Bodies of the histogram counting loops (histogram.h): one serial and one
// parallel loop, each instantiated per bin rule.
#pragma once
#include <omp.h>

#include <algorithm>
#include <cstdint>

#include "core/parallel_blocks.h"
#include "display/state.h"

namespace histogram_detail {

constexpr int bin_count = 65537;  // bins 0..65536
constexpr int step = 16;          // values counted per step

// Bin rules: the bin of v, or -1 to leave v out. Every rule refuses bins
// outside the table, so a value beyond the stated bounds is never written
// past the histogram's end.
struct identity_bin {
    int operator()(int32_t v) const { return uint32_t(v) <= 65536u ? v : -1; }
};

struct offset_bin {
    int offset;
    int operator()(int32_t v) const
    {
        int64_t b = int64_t(v) + offset;
        return b >= 0 && b <= 65536 ? int(b) : -1;
    }
};

struct shift_bin {  // -1000 .. 64536 onto bins 0 .. 65536
    int operator()(int32_t v) const { return v >= -1000 && v <= 64536 ? v + 1000 : -1; }
};

template <class Rule>
void count_run(const int32_t* values, int64_t begin, int64_t end, int32_t* bins, Rule rule)
{
    int64_t i = begin;
    for (; i + step <= end; i += step)
        for (int k = 0; k < step; k++) {
            int b = rule(values[i + k]);
            if (b >= 0) bins[b]++;
        }
    for (; i < end; i++) {
        int b = rule(values[i]);
        if (b >= 0) bins[b]++;
    }
}

// Each thread counts a contiguous run of 16-value blocks into its own table
// (one thread also takes the values after the last whole block); then each
// thread adds its contiguous run of bins over all tables into bins.
template <class Rule>
void count_parallel(const int32_t* values, int64_t count, int32_t* bins, Rule rule)
{
    const int threads = std::min(omp_get_max_threads(), max_hist_threads);
    const int64_t blocks = count / step;
    int used[max_hist_threads] = {};
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num(), team = omp_get_num_threads();
        used[t] = 1;
        int32_t* mine = hist_thread_tables[t];
        std::fill(mine, mine + bin_count, 0);
        item_run run = contiguous_share(blocks, t, team);
        count_run(values, run.begin * step, run.end * step, mine, rule);
#pragma omp single nowait
        count_run(values, blocks * step, count, mine, rule);
#pragma omp barrier
        int highest = 0;
        for (int k = 0; k < max_hist_threads; k++)
            if (used[k]) highest = k;
        item_run mine_bins = contiguous_share(bin_count, t, team);
        for (int64_t b = mine_bins.begin; b < mine_bins.end; b++) {
            int32_t sum = 0;
            for (int k = 0; k <= highest; k++) sum += hist_thread_tables[k][b];
            bins[b] += sum;
        }
    }
}

}  // namespace histogram_detail
