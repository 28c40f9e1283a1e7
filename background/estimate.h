// The two background estimators and the spot removal under them. Images are
// 32-bit values, w columns by h rows, row-major; values of 0 or less are
// missing data, kept as they are. Modes: 0 the background itself, 9 the image
// minus fraction times it, 10 the image divided by it (relative to its mean),
// blended by fraction. fraction is used in single precision.
#pragma once
#include <cstdint>

#include "peaks/peak_records.h"

constexpr int spot_box_side = 49;                        // box of the spot statistics
constexpr int spot_box_pixels = spot_box_side * spot_box_side;

// Spots removed, smoothed, the mode applied into dst. 1, or -1 after a
// message when scratch memory is short (dst untouched).
int local_background(const int32_t* src, int w, int h, int32_t* dst, int mode, double fraction);

// As local_background, the background then averaged in shells about the beam
// centre. -1 also when the beam centre is too far off (four messages) or the
// shells' work room cannot be had; dst then holds the local background.
int radial_background(const int32_t* src, int w, int h, int32_t* dst, int mode, double fraction);

// The spot-free image of src into out: spots found by the peak search are
// masked, fitted from the masked image and their peak pixels replaced by the
// fit. 1, or -1 with "error: not enough memory" when the working copy cannot
// be had.
int remove_spots(const int32_t* src, int w, int h, int32_t* out);

// Sets each peak's radius (1..25) and returns the rounded average (1 without peaks).
int estimate_spot_radii(const int32_t* src, int w, int h, peak_record* peaks, int n);

// Sets to -1 in out (a copy of image) the bright pixels about each peak and
// the 3 x 3 square about its centre; thresholds come from image.
void mask_spots(const int32_t* image, int w, int h, const peak_record* peaks, int n, int32_t* out);

// Robust mean and sigma of the valid values (minval < v < ovf_value) of a
// 49 x 49 box: clipped at 20, 10, 5 and 2 sigma, then while |mean / sigma| < 4.
void clipped_mean_sigma(const int32_t* box, double* mean, double* sigma);

// Sets to -1 the pixels of image whose rounded distance from (cx, cy) is at most r.
void mask_disk(int32_t* image, int w, int h, int cx, int cy, int r);
