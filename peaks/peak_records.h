// The records the peak search collects, the life of their array, the
// comparator that sorts them and the test for dead detector areas.
#pragma once
#include <cstdint>

// One found spot. Row and column in image pixels (0-based, y downwards, x to
// the right). A rejected record has row, column and isigma all -9999.
struct peak_record {
    float row;           // y of the spot centre
    float column;        // x of the spot centre
    float isigma;        // signal-to-noise estimate
    float background;    // background per pixel of the I/sigma (>= 1); set by the thorough search only
    uint8_t radius;      // spot radius in pixels, 0..25; written only by the background estimation
};

constexpr float rejected_peak = -9999.0f;  // row, column and isigma of a rejected record

// Frees the previous array and allocates 8192 records with a count of 0.
// False, after a message on stderr, when the allocation fails.
bool start_peak_list();

// Appends r at peak_count and grows the array by 8192 records as soon as the
// count reaches the capacity. False, after a message with the count, when it
// cannot grow: the records so far stay and no more are taken.
bool append_peak(const peak_record& r);

// quick_sort comparator: largest isigma first (1 when the second is larger,
// -1 when smaller, 0 when equal).
int compare_isigma_desc(const void* first, const void* second);

// 1 when a pixel of the 11 x 11 box centred on (x, y) is at or below minval
// with at least two of its eight neighbours also at or below it. Reads up to
// 6 pixels from (x, y) unchecked: callers keep 6 <= x <= width - 7 and
// 6 <= y <= height - 7.
int has_zero_pixels(const int32_t* data, int width, int x, int y);
