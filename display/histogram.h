// Value histograms of 65537 bins with a binning (hist_offset, hist_factor):
// value v belongs to bin rint((v + hist_offset) * hist_factor); values whose
// bin falls outside 0..65536 are not counted.
#pragma once
#include <cstdint>

// Clears bins, chooses the binning from data_min, data_max and image_mean
// (which must bound every value) and counts count values. Sets hist_offset
// and hist_factor. 0 after counting; -1 for count < 1 (nothing touched) or a
// missing buffer (with a message).
int make_histogram(const int32_t* values, int64_t count, int32_t* bins);

// Counts the rectangle with corners (x1, y1) and (x2, y2), both included and
// clamped to the nx x ny image, into bins 0..last_bin with the binning in
// force, after clearing those bins. Sets region_min and region_max.
void region_histogram(const int32_t* values, int nx, int ny, int x1, int y1, int x2, int y2,
                      int32_t* bins, int last_bin);

// Counting loops; they add to bins without clearing them. A value whose bin
// would lie outside 0..65536 is left out.
void count_histogram(const int32_t* values, int64_t count, int32_t* bins);  // bin v
void count_histogram_offset(const int32_t* values, int64_t count, int32_t* bins,
                            int offset);                                           // bin v + offset
void count_histogram_shift(const int32_t* values, int64_t count, int32_t* bins);       // bin v + 1000, v <= 64536
void count_histogram_shift_clip(const int32_t* values, int64_t count, int32_t* bins);  // -1000 <= v <= 64536

// The same, each one OpenMP region with one private table per thread
// (hist_thread_tables); the counts equal the serial loops'.
void count_histogram_par(const int32_t* values, int64_t count, int32_t* bins);
void count_histogram_offset_par(const int32_t* values, int64_t count, int32_t* bins, int offset);
void count_histogram_shift_par(const int32_t* values, int64_t count, int32_t* bins);
void count_histogram_shift_clip_par(const int32_t* values, int64_t count, int32_t* bins);

// Bins a histogram plot spans: twice the bin of limit under the binning
// (limit + offset) * factor, truncated, in 0..65536 (0 for a negative or
// non-finite bin).
int histogram_plot_bins(double limit, double offset, double factor);
