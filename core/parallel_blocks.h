// How the parallel loops of the image passes (widening, statistics, mapping,
// zoom-out filters, background, peak search) cut work among threads, and how
// many threads they take: contiguous runs in thread order, the first (count
// mod threads) threads taking one item more; or, where a pass's results do
// not depend on which thread does which run, short runs handed out as threads
// ask for them.
#pragma once
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "core/run_modes.h"

struct item_run {
    int64_t begin;  // first item of the run
    int64_t end;    // one past the last item
};

inline item_run contiguous_share(int64_t count, int thread, int threads)
{
    int64_t base = count / threads;
    int64_t extra = count % threads;
    int64_t begin = thread * base + (thread < extra ? thread : extra);
    return {begin, begin + base + (thread < extra ? 1 : 0)};
}

constexpr int image_pass_most_threads = 16;                   // most threads an image pass uses
constexpr int64_t image_pass_run = int64_t(1) << 16;         // values of a run handed out at a time
constexpr int64_t image_pass_parallel_from = int64_t(1) << 18;  // fewer values run on one thread

// Threads a pass over count image values uses: the
// OpenMP team, at most 16; one for small images. With "-parallel" the team is
// the one the user asked for; without it, no more than the processors other
// programs leave idle (by the load average), since threads beyond those only
// wait for one another. The passes give the same results on any number.
inline int image_pass_threads(int64_t count)
{
    if (count < image_pass_parallel_from) return 1;
    int threads = std::min(omp_get_max_threads(), image_pass_most_threads);
    double load = 0.0;
    if (!parallel && getloadavg(&load, 1) == 1)
        threads = std::min(threads, omp_get_num_procs() - int(load));
    return std::max(1, threads);
}

// body(begin, end, thread) over [0, count) in runs of run items, each run
// taken by the next thread of the team of threads to ask: a thread the system
// stops holds up only the run in its hands, and the calling thread alone
// would do them all.
template <typename Body>
void for_each_run(int64_t count, int64_t run, int threads, Body body)
{
    const int64_t runs = count > 0 ? (count + run - 1) / run : 0;
    std::atomic<int64_t> next{0};
#pragma omp parallel if (threads > 1 && runs > 1) num_threads(threads)
    {
        const int t = omp_get_thread_num();
        for (int64_t j; (j = next.fetch_add(1, std::memory_order_relaxed)) < runs;)
            body(j * run, std::min(count, (j + 1) * run), t);
    }
}
