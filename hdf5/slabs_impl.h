// The one body of the slab converters (convert_slabs_int8 ... convert_slabs_double
// and their _par twins). Each pixel depends only on its own N elements, taken in
// ascending slab order, so a pixel range split among threads gives exactly the
// serial result.
#pragma once
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/float_to_int.h"
#include "core/parallel_blocks.h"
#include "core/series.h"

namespace slab_convert {

constexpr int64_t tile_pixels = 2048;  // pixels kept in cache while the slabs are walked

// An unsigned 16-bit element of detector data whose all-ones value marks a
// pixel without data (a module gap): it reads as -1, every other value as
// itself. The converters take it as they take an integer.
struct gap_marked_u16 {
    uint16_t bits;
    operator int32_t() const { return bits == 0xFFFF ? -1 : int32_t(bits); }
};
static_assert(sizeof(gap_marked_u16) == sizeof(uint16_t), "read in place of the raw elements");

// The element as a 32-bit value: integers extended or cut to their low 32 bits
// (two's complement), floating point toward zero.
template <typename T>
inline int32_t plain_value(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return truncate_to_int_or_min(v);
    else
        return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Element plus offset in the member's own arithmetic (wrapping for integers),
// then as a double: the one-slab scaled term, multiplied by the scale after.
template <typename T>
inline double with_offset(T v, int offset)
{
    if constexpr (std::is_same_v<T, float>)
        return double(v + float(offset));
    else if constexpr (std::is_same_v<T, double>)
        return v + double(offset);
    else if constexpr (sizeof(T) == 8)
        return double(static_cast<int64_t>(static_cast<uint64_t>(v) + static_cast<uint64_t>(int64_t(offset))));
    else
        return double(static_cast<int32_t>(static_cast<uint32_t>(plain_value(v)) + static_cast<uint32_t>(offset)));
}

// One unscaled Sum step: integers add modulo 2^32; floating point adds in the
// element's precision and truncates the running value after every slab.
template <typename T>
inline int32_t add_plain(int32_t running, T v)
{
    if constexpr (std::is_same_v<T, float>)
        return truncate_to_int_or_min(float(running) + v);
    else if constexpr (std::is_same_v<T, double>)
        return truncate_to_int_or_min(double(running) + v);
    else
        return static_cast<int32_t>(static_cast<uint32_t>(running) + static_cast<uint32_t>(plain_value(v)));
}

// A scaled slab term: element times scale, then the offset.
template <typename T>
inline double scaled_term(T v, double scale, int offset)
{
    return double(v) * scale + double(offset);
}

template <typename T>
void one_slab(int32_t* dst, const T* src, int offset, double scale, bool scaled, int64_t begin, int64_t end)
{
    if (!scaled) {
        for (int64_t i = begin; i < end; ++i) dst[i] = plain_value(src[i]);
    } else {
        for (int64_t i = begin; i < end; ++i) dst[i] = truncate_to_int_or_min(with_offset(src[i], offset) * scale);
    }
}

template <typename T>
void sum_tile(int32_t* dst, const T* src, int64_t pixels, int slabs, int offset, double scale, bool scaled,
              int64_t begin, int64_t end)
{
    if (!scaled) {
        for (int64_t i = begin; i < end; ++i) dst[i] = plain_value(src[i]);
        for (int s = 1; s < slabs; ++s) {
            const T* slab = src + int64_t(s) * pixels;
            for (int64_t i = begin; i < end; ++i) dst[i] = add_plain(dst[i], slab[i]);
        }
    } else {
        for (int64_t i = begin; i < end; ++i) dst[i] = truncate_to_int_or_min(scaled_term(src[i], scale, offset));
        for (int s = 1; s < slabs; ++s) {
            const T* slab = src + int64_t(s) * pixels;
            for (int64_t i = begin; i < end; ++i)
                dst[i] = truncate_to_int_or_min(scaled_term(slab[i], scale, offset) + double(dst[i]));
        }
    }
}

template <typename T>
void average_tile(int32_t* dst, const T* src, int64_t pixels, int slabs, int offset, double scale, bool scaled,
                  int64_t begin, int64_t end)
{
    double sums[tile_pixels];
    const int64_t n = end - begin;
    std::fill(sums, sums + n, 0.0);
    for (int s = 0; s < slabs; ++s) {
        const T* slab = src + int64_t(s) * pixels + begin;
        if (scaled) {
            for (int64_t i = 0; i < n; ++i) sums[i] += scaled_term(slab[i], scale, offset);
        } else {
            for (int64_t i = 0; i < n; ++i) sums[i] += double(slab[i]);
        }
    }
    for (int64_t i = 0; i < n; ++i) dst[begin + i] = round_even_to_int_or_min(sums[i] / slabs);
}

// Converts pixels [begin, end) of the combined image.
template <typename T>
void convert_range(int32_t* dst, const T* src, int64_t pixels, int slabs, int offset, double scale, int sum,
                   int64_t begin, int64_t end)
{
    const bool scaled = !(scale == 1.0 && offset == 0);
    if (slabs <= 1) {
        one_slab(dst, src, offset, scale, scaled, begin, end);
        return;
    }
    for (int64_t t = begin; t < end; t += tile_pixels) {
        int64_t t_end = std::min(end, t + tile_pixels);
        if (sum)
            sum_tile(dst, src, pixels, slabs, offset, scale, scaled, t, t_end);
        else
            average_tile(dst, src, pixels, slabs, offset, scale, scaled, t, t_end);
    }
}

template <typename T>
void convert_slabs(int32_t* dst, const T* src, int64_t pixels, int slabs, int offset, double scale)
{
    convert_range(dst, src, pixels, slabs, offset, scale, slab_sum, 0, pixels);
}

constexpr int64_t run_pixels = 16 * tile_pixels;  // pixels a thread takes at a time

// Several slabs: runs of pixels handed out to the threads as they ask.
template <typename T>
void convert_slabs_par(int32_t* dst, const T* src, int64_t pixels, int slabs, int offset, double scale)
{
    const int sum = slab_sum;
    if (slabs <= 1) {
        convert_range(dst, src, pixels, slabs, offset, scale, sum, 0, pixels);
        return;
    }
    for_each_run(pixels, run_pixels, omp_get_max_threads(), [&](int64_t begin, int64_t end, int) {
        convert_range(dst, src, pixels, slabs, offset, scale, sum, begin, end);
    });
}

}  // namespace slab_convert
