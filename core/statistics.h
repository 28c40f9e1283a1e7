// Numeric summaries of image values: whole-image statistics, the noise sigma,
// the signal-to-noise ratio of a spot and a straight-line fit. Pure computation.
#pragma once
#include <cstdint>

// Sample standard deviation of the valid values (value > minval) among the
// first count values; 0 when count or the number of valid values is below 2.
void sigma_of_pixels(const int32_t* values, int64_t count, float* sigma);

// Minimum, maximum and mean of all count values (-1 and -2 included). The sigma
// is computed only when it holds a non-zero value on entry: the weak-data sigma
// while weak_data is on, else sigma_of_pixels over all values. With verbose it
// also reports where the first minimum and maximum lie and the -1/-2 counts.
// With parallel set the whole call goes to image_statistics_par.
void image_statistics(const int32_t* data, int64_t count, int32_t* minimum, int32_t* maximum,
                      float* mean, float* sigma);

// The sigma step of image_statistics: nothing when *sigma is exactly 0 on entry,
// else padsmooth_sigma while weak_data is on, else sigma_of_pixels over all values.
void image_sigma(const int32_t* data, int64_t count, float* sigma);

// I/sigma of the spot at pixel (x, y) from the 19 x 19 box around it; 0 when
// none can be measured. With force 0, spots whose peak square stays 1 or 3
// pixels wide report 0.
double spot_isigma(const int32_t* data, int width, int height, int x, int y, int force);

// I/sigma shown for the pixel under the pointer: spot_isigma with auto_sigma,
// else a quick 9 x 9 peak against an 11 x 11 ring.
double cursor_isigma(const int32_t* data, int width, int height, int x, int y);

// Least-squares straight line y = slope * x + intercept through count points.
void least_squares_fit(int count, const float* xs, const float* ys, float* slope,
                       float* intercept);

// The two report lines of the verbose statistics, shared with the parallel form:
// the first minimum and maximum with their positions (array index; column and
// row taken with width nx), and the counts of -1 and -2 values.
void report_image_extremes(int32_t minimum, int64_t min_at, int32_t maximum, int64_t max_at,
                           int64_t minus_one, int64_t minus_two);
