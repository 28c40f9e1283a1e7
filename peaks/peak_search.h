// The peak search: the fast tile search and the thorough per-pixel search,
// then rejection on ice rings, removal of near duplicates, the sort by
// I/sigma, the cut and the peak files. Images are 32-bit signed values, row
// by row, width values a row.
#pragma once
#include <cstdint>

#include "peaks/peak_records.h"
#include "peaks/state.h"  // peak_search_switches

// The switches a search uses: fast, avoid zero pixels, no ice rings under
// "-find_peaks", else the Predictions window's toggles.
peak_search_switches peak_switches_in_use();

// Finds the spots of the image and writes the peak files from the strongest
// max_spots (all when max_spots <= 0). spacing is the minimum spot spacing in
// pixels, min_isigma the minimum I/sigma (the fast search takes 1.0 for a
// value of 0 or less). Returns the number of records in peak_list after the
// cut, rejected ones at the end included; 0 when nothing was found or the
// list could not be allocated (no file written), -1 when a peak file could
// not be written.
int dps_peaksearch(const int32_t* data, int width, int height, int max_spots, int spacing, double min_isigma);

// The thorough search: every pixel tested as a local maximum, each spot
// centred and measured by rings grown over a median background. Returns the
// number n of records; peak_list then holds exactly n, none rejected, largest
// I/sigma first. list_out, when given, receives peak_list, which stays valid
// only until the next search of either mode frees it. overload_mode non-zero
// counts overloaded pixels; max_spots is not used.
int dps_peaksearch_full(const int32_t* data, int width, int height, int max_spots, int spacing,
                        int overload_mode, double min_isigma, peak_record** list_out);

// 1 when (x, y) lies at least r pixels inside the image and its value is at
// least every value on the boundary of the (2r + 1)-pixel square about it.
int is_square_max(const int32_t* data, int width, int height, int x, int y, int r);

// I/sigma of the spot at (x, y) from rings of qelm_circle grown while they
// stay above the upper median background of the 49 x 49 box (its centre 5 x 5
// left out), which goes to *background (at least 1). The _ovf form also
// counts the values at or above overload_value into *overload_count and keeps
// the ring it stops on.
double ring_growth_isigma(const int32_t* data, int width, int height, int x, int y, float* background);
double ring_growth_isigma_ovf(const int32_t* data, int width, int height, int x, int y, float* background,
                              int overload_value, int* overload_count);
