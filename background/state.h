// The background estimation's state: the smoothing's column cache, the
// spline storage and the peak search the estimators call.
#pragma once
#include <cstdint>

#include "peaks/peak_records.h"

// The thorough peak search the estimators run; dps_peaksearch_full unless a
// test puts known peaks in its place.
using background_peak_search_fn = int (*)(const int32_t* data, int width, int height, int max_spots, int spacing,
                                          int overload_mode, double min_isigma, peak_record** list_out);
extern background_peak_search_fn background_peak_search;

// Column cache of the two smoothing passes: one band per thread of a pass
// (each thread takes a block of rows), holding per image column, within the
// band's current rows, the valid pixels' count and sum and the steep count;
// column k of band b is entry b * smoothing_columns + k. Grown (never shrunk
// or freed) when an image is wider, or a pass has more threads, than any before.
extern uint8_t* smoothing_count;     // valid pixels of the column in the band (<= 11)
extern int64_t* smoothing_sum;       // sum of their values
extern uint8_t* smoothing_steep;     // steep pixels among them (adaptive pass only)
extern int smoothing_columns;        // columns each band holds; 0 = not (validly) allocated
extern int smoothing_bands;          // bands the three arrays hold; 0 with smoothing_columns

// Thin-plate spline storage, allocated at the first spline fit at its
// largest size and kept; all null (and spline_ready 0) when not obtained.
constexpr int spline_max_points = 2601;                  // control points of a 51 x 51 box
constexpr int spline_max_order = spline_max_points + 3;  // order of the largest system
extern double* spline_points;   // control points: box column, box row, value (3 doubles each)
extern double* spline_matrix;   // system matrix, row stride spline_order
extern double* spline_vector;   // right-hand side, overwritten by the solution
extern int spline_ready;        // 1 once the three arrays are allocated
extern int spline_count;        // control points of the current fit
extern int spline_order;        // spline_count + 3
constexpr double spline_lambda = 0.1;  // regularisation: the diagonal is spline_lambda * (mean distance)^2

// Writes the start values of the state above, freeing the column cache and
// the spline storage.
void reset_background_state();
