// Widening narrow elements to int32 in place, on several threads.
//
// The elements sit packed at the start of the buffer that receives their
// 32-bit values, so a store can land on elements not yet read. Rather than
// read from a second buffer (another full image of memory, written and read
// once more on every load), the buffer is cut into chunks of a fixed number
// of elements, handed out from the end: chunk j's values land on the bytes
// that hold the elements of chunks 4j/size .. 4(j+1)/size - 1, all later
// chunks, so chunk j starts once those have been read. Chunks are handed out
// one at a time, so a thread the system stops holds up its own chunk and, half
// the buffer further on, the chunks waiting for it; the only barrier is the
// region's end. Chunk 0 also overlaps itself: it is copied aside first.
#pragma once
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "core/parallel_blocks.h"
#include "core/run_modes.h"

namespace widen_detail {

constexpr int max_threads = image_pass_most_threads;  // most threads a widening uses
constexpr int64_t chunk = 16384;                     // elements per chunk

// Widens chunk j of the count elements through block, after the chunks whose
// bytes its values overwrite are marked in done (null: all are done).
template <typename T, typename Block>
void widen_chunk(unsigned char* bytes, int64_t count, int64_t j, const std::atomic<uint8_t>* done,
                 int t, Block& block)
{
    constexpr int64_t size = int64_t(sizeof(T));
    const int64_t begin = j * chunk, end = std::min(count, begin + chunk);
    const int64_t last = std::min((4 * end / size - 1) / chunk, (count - 1) / chunk);
    if (done)
        for (int64_t k = std::max(j + 1, 4 * j / size); k <= last; k++)
            while (!done[k].load(std::memory_order_acquire)) std::this_thread::yield();
    int32_t* out = reinterpret_cast<int32_t*>(bytes) + begin;
    if (j > 0) {
        block(bytes + begin * size, out, end - begin, t);
        return;
    }
    unsigned char copy[chunk * size];
    std::memcpy(copy, bytes, size_t(end * size));
    block(copy, out, end, t);
}

}  // namespace widen_detail

// Widens count elements of type T (at most 2 bytes), packed at the start of
// data, to int32 in place with threads threads, block(in, out, n, thread)
// doing each run (in and out never overlap).
template <typename T, typename Block>
void widen_blocks(int32_t* data, int64_t count, int threads, Block block)
{
    static_assert(sizeof(T) <= 2, "in-place widening by chunks needs elements of 1 or 2 bytes");
    using widen_detail::chunk;
    if (count <= 0) return;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
    const int64_t chunks = (count + chunk - 1) / chunk;
    if (threads <= 1) {
        for (int64_t j = chunks - 1; j >= 0; j--) widen_detail::widen_chunk<T>(bytes, count, j, nullptr, 0, block);
        return;
    }
    std::unique_ptr<std::atomic<uint8_t>[]> done(new std::atomic<uint8_t>[size_t(chunks)]());
    std::atomic<int64_t> next{chunks - 1};
#pragma omp parallel num_threads(threads)
    {
        const int t = omp_get_thread_num();
        for (int64_t j; (j = next.fetch_sub(1, std::memory_order_relaxed)) >= 0;) {
            widen_detail::widen_chunk<T>(bytes, count, j, done.get(), t, block);
            done[j].store(1, std::memory_order_release);
        }
    }
}

// Widens count elements of type T, packed at the start of data, to int32 in
// place through convert, on the threads image_pass_threads gives.
template <typename T, typename Convert>
void widen_in_place(int32_t* data, int64_t count, Convert convert)
{
    auto block = [&convert](const unsigned char* __restrict in, int32_t* __restrict out, int64_t n, int) {
#pragma omp simd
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
