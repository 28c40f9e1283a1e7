// Widening narrow elements to int32 in place, on several threads.
//
// The elements sit packed at the start of the buffer that receives their
// 32-bit values, so a store can land on elements not yet read. Rather than
// read from a second buffer (another full image of memory, written and read
// once more on every load), the buffer is widened in rounds taken from its
// end: a round widens elements [low, top) with 4 x low >= size x top, so its
// stores start past the last byte of every element it or a later round
// reads. Inside a round nothing overlaps: threads take contiguous blocks and
// walk them forwards. Each round halves (2-byte) or quarters (1-byte) what is
// left; the last few thousand elements are copied aside and widened from the
// copy.
#pragma once
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/parallel_blocks.h"

namespace widen_detail {

constexpr int max_threads = 16;                // most threads a widening uses
constexpr int64_t tail = 4096;                 // elements widened from a copy at the end
constexpr int64_t parallel_from = int64_t(1) << 18;  // fewer elements run on one thread

// Calls block(in, out, n, thread) for disjoint runs that together cover
// elements [tail_end, count): in points to n packed elements of type T, out
// to their n 32-bit destinations, and the two never overlap. Returns
// tail_end, where the rounds stopped.
template <typename T, typename Block>
int64_t widen_rounds(unsigned char* bytes, int64_t count, int threads, Block& block)
{
    constexpr int64_t size = int64_t(sizeof(T));
    auto low_of = [](int64_t top) { return (size * top + 3) / 4; };
    int64_t stop = count;
    while (stop > tail) stop = low_of(stop);
    auto round = [&](int t, int team) {
        for (int64_t top = count; top > tail; top = low_of(top)) {
            const int64_t low = low_of(top);
            const item_run run = contiguous_share(top - low, t, team);
            block(bytes + (low + run.begin) * size,
                  reinterpret_cast<int32_t*>(bytes) + low + run.begin, run.end - run.begin, t);
            if (team > 1) {
#pragma omp barrier
            }
        }
    };
    if (threads > 1) {
#pragma omp parallel num_threads(threads)
        round(omp_get_thread_num(), omp_get_num_threads());
    } else {
        round(0, 1);
    }
    return stop;
}

}  // namespace widen_detail

// Threads a pass over count image values uses (widening, statistics): the
// OpenMP team ("-parallel" sets it; else the run time's default), at most 16;
// one for small images. The passes give the same results on any number.
inline int image_pass_threads(int64_t count)
{
    if (count < widen_detail::parallel_from) return 1;
    return std::max(1, std::min(omp_get_max_threads(), widen_detail::max_threads));
}

// Widens count elements of type T (at most 2 bytes), packed at the start of
// data, to int32 in place with threads threads, block(in, out, n, thread)
// doing each run (in and out never overlap). Threads take part in thread
// order; thread 0 also widens the last copied elements.
template <typename T, typename Block>
void widen_blocks(int32_t* data, int64_t count, int threads, Block block)
{
    static_assert(sizeof(T) <= 2, "in-place widening in rounds needs elements of 1 or 2 bytes");
    if (count <= 0) return;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
    const int64_t rest = widen_detail::widen_rounds<T>(bytes, count, threads, block);
    unsigned char copy[widen_detail::tail * sizeof(T)];
    std::memcpy(copy, bytes, size_t(rest) * sizeof(T));
    block(copy, data, rest, 0);
}

// Widens count elements of type T, packed at the start of data, to int32 in
// place through convert, on the threads image_pass_threads gives.
template <typename T, typename Convert>
void widen_in_place(int32_t* data, int64_t count, Convert convert)
{
    auto block = [&convert](const unsigned char* __restrict in, int32_t* __restrict out, int64_t n, int) {
        for (int64_t i = 0; i < n; i++) {
            T v;
            std::memcpy(&v, in + i * int64_t(sizeof(T)), sizeof(T));
            out[i] = convert(v);
        }
    };
    widen_blocks<T>(data, count, image_pass_threads(count), block);
}

// widen_in_place keeping each value as it is.
template <typename T>
void widen_values(int32_t* data, int64_t count)
{
    widen_in_place<T>(data, count, [](T v) { return int32_t(v); });
}
