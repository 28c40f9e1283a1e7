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

// Display settings that the option parser gives their start values.
extern int visual_class;       // "-visual" class asked for: 0 StaticGray .. 5 DirectColor; -1 none
extern uint64_t visual_id;     // "-visual" id asked for; 0 none
extern int private_colormap;   // 1 puts the image colours in a private colormap ("-colormap")
extern int ncolors;            // colour cells asked for / in use; 0 asks for as many as can be had
extern int colorflag;          // colour scheme: 0 Heat, 1 Gray, 2 Rainbow
extern int invert_colors;      // 1 reverses the colour ramp
extern double alpha;           // contrast shape of the colour ramp
extern double colormap_power;  // exponent of the colour ramp
extern int contrast_min;       // data value mapped to the first colour; -9999 = not set
extern int contrast_max;       // data value mapped to the last colour; -9999 = not set
extern int hist32bits;         // 1 always uses the general histogram binning ("-hist32bits")
extern int image_loaded;       // 1 once an image has been loaded and shown
extern int minval;             // validity limit: values at or below it are not valid data
extern int weak_data;          // 1 while the weak-data display is on ("-weak_data")

// Per-image value limits and colour state read by the loading core.
extern int data_min;                      // smallest value of the current image (-1, -2 included)
extern int data_max;                      // largest value of the current image
extern float image_mean;                  // mean of all pixels of the current image
extern float padsmooth_sigma;             // weak-data noise sigma; 0 = not computed yet
extern int readonly_colormap;             // 1 on StaticGray, StaticColor and TrueColor visuals
extern unsigned long color_pixels[1024];  // allocated colour cells (read-write visuals)
extern double image_hist_offset;          // binning offset of image_histogram
extern double image_hist_factor;          // binning factor of image_histogram
extern int32_t* current_histogram;        // the histogram the Line window shows

// Zoom-out filter state. Noise statistics of a 16 x 16 grid of image tiles,
// index tile_row * 16 + tile_column, for the weak-data smoothing;
// tile_sigma[tile_stale_index] == 0 marks both tables stale.
constexpr int tile_stale_index = 136;
extern float tile_mean[256];       // mean of each tile's accepted values, counts
extern float tile_sigma[256];      // standard deviation of each tile's accepted values, counts (>= 0.3 once computed)
extern int32_t* z_filter2_buf;     // z_filter2's scratch values; grows, never freed
extern int64_t z_filter2_bufsize;  // bytes z_filter2_buf holds
