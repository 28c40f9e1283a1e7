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
extern int32_t data_min;          // smallest value of the current image
extern int32_t data_max;          // largest value of the current image
extern float image_mean;          // mean value of the current image
extern double image_hist_offset;  // binning offset of image_histogram
extern double image_hist_factor;  // binning factor of image_histogram
