// The quarter and half turns shared by every element type of the rotation
// routines in byte_order.cpp. T is the pixel type.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/messages.h"
#include "core/run_modes.h"

namespace rotate_detail {

enum class turn { ccw, cw };  // on screen, row 0 at the top

// Source index of result pixel (row r, column c) for a quarter turn of a
// width x height source; the result is height wide.
inline size_t quarter_source(turn t, size_t width, size_t height, size_t r, size_t c)
{
    if (t == turn::ccw) return c * width + (width - 1 - r);  // source (row c, column W-1-r)
    return (height - 1 - c) * width + r;                     // source (row H-1-c, column r)
}

// Square n x n: cycles the four pixels each quarter turn maps onto each other.
// One quadrant (rows below n/2, columns below (n+1)/2) covers every cycle once;
// the centre of an odd size maps onto itself.
template <typename T>
void quarter_turn_square(T* image, size_t n, turn t)
{
    for (size_t i = 0; i < n / 2; ++i) {
        for (size_t j = 0; j < (n + 1) / 2; ++j) {
            // The cycle (i, j) <- src(i, j) <- src(src(i, j)) ... in result terms.
            size_t a = i * n + j;
            size_t b = quarter_source(t, n, n, i, j);
            size_t c = quarter_source(t, n, n, b / n, b % n);
            size_t d = quarter_source(t, n, n, c / n, c % n);
            T saved = image[a];
            image[a] = image[b];
            image[b] = image[c];
            image[c] = image[d];
            image[d] = saved;
        }
    }
}

inline int out_of_memory(size_t bytes)
{
    report_warning("%s: not enough memory (tried to allocate %lld bytes).\n", progname,
                 static_cast<long long>(bytes));
    return -1;
}

// Non-square: writes the result into a copy in blocks (so both the reads and the
// writes stay within a few cache lines per row) and copies it back.
template <typename T>
int quarter_turn_copy(T* image, size_t width, size_t height, turn t)
{
    const size_t count = width * height;
    std::unique_ptr<T[]> result(new (std::nothrow) T[count]);
    if (!result) return out_of_memory(count * sizeof(T));
    constexpr size_t block = 64;
    const size_t rows = width, cols = height;  // result size
    for (size_t r0 = 0; r0 < rows; r0 += block) {
        const size_t r1 = std::min(rows, r0 + block);
        for (size_t c0 = 0; c0 < cols; c0 += block) {
            const size_t c1 = std::min(cols, c0 + block);
            for (size_t r = r0; r < r1; ++r)
                for (size_t c = c0; c < c1; ++c)
                    result[r * cols + c] = image[quarter_source(t, width, height, r, c)];
        }
    }
    std::memcpy(image, result.get(), count * sizeof(T));
    return 1;
}

// 1 once turned; -1 after saying so when the copy cannot be had (the image is left as it was).
template <typename T>
int quarter_turn(T* image, int width, int height, turn t)
{
    if (width <= 0 || height <= 0) return 1;
    if (width != height)
        return quarter_turn_copy(image, static_cast<size_t>(width), static_cast<size_t>(height), t);
    quarter_turn_square(image, static_cast<size_t>(width), t);
    return 1;
}

// A half turn puts element k at W*H-1-k: the whole array reversed, in place
// for every shape.
template <typename T>
void half_turn(T* image, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    std::reverse(image, image + static_cast<size_t>(width) * static_cast<size_t>(height));
}

}  // namespace rotate_detail
