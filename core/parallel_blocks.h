// How the parallel loops of the image passes (widening, statistics, mapping,
// zoom-out filters) cut work among threads: contiguous runs in thread order,
// the first (count mod threads) threads taking one item more.
#pragma once
#include <cstdint>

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
