// Display pipeline state: the chosen visual, the histogram binning and the
// image window's drawing state, read by the loading core.
#pragma once
#include <cstdint>

// 65537 counts of image values; value v falls in bin rint((v + hist_offset) * hist_factor).
using histogram = int32_t[65537];

extern int bytes_per_pixel;       // bytes per display pixel of the chosen visual: 1, 2 or 4
extern double hist_offset;        // binning of the last histogram made: offset added to each value
extern double hist_factor;        // binning of the last histogram made: factor applied after the offset
extern histogram image_histogram; // the whole displayed image's histogram
extern int fast_stats;            // 1 when a reader already filled image_histogram with the identity binning
extern double scale_factor;       // current display scale (display pixels per image pixel)
extern int image_window_width;    // image drawing area width in pixels
extern int image_window_height;   // image drawing area height in pixels

// --- Contrast and colour cells (read by z_filter2's mapping step) ---
extern int contrast_min;                 // image value mapped to the first colour cell, counts
extern int contrast_max;                 // image value mapped to the last colour cell, counts
extern int ncolors;                      // number of image colour cells in use
extern unsigned long color_pixels[1024]; // X pixel value of each image colour cell

// --- Zoom-out filter state ---
// Noise statistics of a 16 x 16 grid of image tiles, index tile_row * 16 + tile_column,
// for the weak-data smoothing. tile_sigma[tile_stale_index] == 0 marks both tables stale.
constexpr int tile_stale_index = 136;
extern float tile_mean[256];   // mean of each tile's accepted values, counts
extern float tile_sigma[256];  // standard deviation of each tile's accepted values, counts (>= 0.3 once computed)
extern float padsmooth_sigma;  // whole-image noise sigma of the small-image weak-data filter, counts; 0 = not yet computed
extern int32_t* z_filter2_buf;     // z_filter2's scratch values; grows, never freed
extern int64_t z_filter2_bufsize;  // bytes z_filter2_buf holds
