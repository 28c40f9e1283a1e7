// Which pixels of a spot's residual box (image minus fitted background) belong
// to the spot: 2 for a peak pixel, 1 for background. Boxes are row-major with
// stride w; -99999 marks a pixel without data.
#pragma once
#include <cstdint>

constexpr int patch_max_side = 64;          // largest box side patch_statistics takes
constexpr int32_t patch_no_data = -99999;   // residual of a pixel without data

// One background pixel next to the peak, a candidate for growing it.
struct peak_candidate {
    int32_t column;          // box column
    int32_t row;             // box row
    int32_t smoothed;        // its smoothed residual
    int32_t neighbour_mean;  // rounded mean of its neighbours' smoothed values
};

// Moments of the values above 0 of a list (exists false when there is none).
struct value_moments {
    bool exists;   // at least one value above 0
    int n;         // values above 0
    double mean;   // their mean
    double skew;   // third central moment
    double vskew;  // its standard error under counting statistics
};

// Flags every pixel of the w x h box (1 background, 2 peak) and returns 1;
// -1 with every flag 1 for a box without a reflection, -1 with a message and
// no flag written for a box larger than 64 in either direction. bg is the
// expected background level of the residual.
int patch_statistics(const int32_t* residual, int w, int h, int32_t* flags, int bg);

// 3 x 3 mean of the pixels with data, (s + c / 2) / c; no-data pixels stay.
void smooth_patch(const int32_t* residual, int32_t* smoothed, int w, int h);

value_moments patch_moments(const int32_t* values, int count);

// 1 when one of the up to eight neighbours of (i, j) inside the box is flagged 2.
int touches_peak(const int32_t* flags, int w, int h, int i, int j);

// Sets candidate.neighbour_mean from the smoothed box (0 without neighbours).
void neighbour_mean(const int32_t* smoothed, int w, int h, peak_candidate& candidate);

// Flags 2 every interior pixel whose four direct neighbours are 2, in row order, in place.
void fill_peak_gaps(int32_t* flags, int w, int h);
