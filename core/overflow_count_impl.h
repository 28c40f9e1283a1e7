// The overflow count shared by count_overflows and count_overflows_par, in
// pieces that either form runs over its own rows, so both give the same counts.
// A pixel overflows when its value is at or above the threshold; an overflow
// starts a new spot when none of its already-visited neighbours that exist
// (left, up-left, up, up-right) overflows. This single-pass estimate counts a
// U-shaped region whose arms join lower down as two spots.
#pragma once
#include <cstdint>

struct overflow_counts {
    int64_t pixels = 0;  // overflowing pixels
    int64_t spots = 0;   // spot starts
};

inline bool starts_spot_at(const int32_t* data, int64_t width, int64_t x, int64_t y,
                           int32_t threshold)
{
    const int32_t* p = data + y * width + x;
    if (x > 0 && p[-1] >= threshold) return false;
    if (y == 0) return true;
    const int32_t* up = p - width;
    if (x > 0 && up[-1] >= threshold) return false;
    if (up[0] >= threshold) return false;
    return !(x + 1 < width && up[1] >= threshold);
}

inline void count_overflow_pixel(const int32_t* data, int64_t width, int64_t x, int64_t y,
                                 int32_t threshold, overflow_counts& c)
{
    if (data[y * width + x] < threshold) return;
    c.pixels++;
    if (starts_spot_at(data, width, x, y, threshold)) c.spots++;
}

// Row 0, every column.
inline void count_overflow_first_row(const int32_t* data, int64_t width, int32_t threshold,
                                     overflow_counts& c)
{
    for (int64_t x = 0; x < width; x++) count_overflow_pixel(data, width, x, 0, threshold, c);
}

// Column 0 and the last column of row y >= 1; a one-pixel-wide row once.
inline void count_overflow_row_edges(const int32_t* data, int64_t width, int64_t y,
                                     int32_t threshold, overflow_counts& c)
{
    count_overflow_pixel(data, width, 0, y, threshold, c);
    if (width > 1) count_overflow_pixel(data, width, width - 1, y, threshold, c);
}

// Columns 1 .. width-2 of row y >= 1, where all four neighbours exist.
inline void count_overflow_row_interior(const int32_t* data, int64_t width, int64_t y,
                                        int32_t threshold, overflow_counts& c)
{
    const int32_t* row = data + y * width;
    const int32_t* up = row - width;
    for (int64_t x = 1; x + 1 < width; x++) {
        if (row[x] < threshold) continue;
        c.pixels++;
        if (row[x - 1] < threshold && up[x - 1] < threshold && up[x] < threshold &&
            up[x + 1] < threshold)
            c.spots++;
    }
}
