// The after-load pass: what every shown image goes through once it is read.
#pragma once
#include <cstdint>

#include "core/image.h"

// Masks bad pixels, applies the log display, computes the statistics, chooses
// minval, counts overflows, reports the status line, sets the contrast, maps and
// shows the image, refreshes the windows that show its data and publishes the
// header text. background_call is 1 from the Background window (forces the
// statistics and is passed to the automatic contrast), 0 from the loader.
// Always returns 0.
int process_loaded_image(image_record& record, int background_call);

// Counts the values >= threshold of a width x height image into count and the
// overflow spots into spots (a single-pass estimate; see overflow_count_impl.h).
// With parallel set the counts come from count_overflows_par.
void count_overflows(const int32_t* data, int width, int height, int32_t threshold,
                     int32_t* count, int32_t* spots);

// Replaces each of count values in place by its scaled logarithm: -1..1 become
// 0, v > 1 becomes trunc(1000 ln v + 0.5), v < -1 becomes trunc(-1000 ln(-v) - 0.5).
void log_scale_data(int32_t* data, int64_t count);

// Bins of the whole-image histogram plot after a load: 2 x trunc((contrast
// maximum + offset) x factor), kept within 0 .. 65536.
int whole_histogram_bins(int contrast_hi, double offset, double factor);
