// Summaries of image values.
#pragma once
#include <cstdint>

// Sample standard deviation of the valid values (above minval) among the first
// count values, in single precision; 0 when count or the number of valid values
// is below 2. A variance made slightly negative by rounding gives NaN.
void sigma_of_pixels(const int32_t* values, int count, float* sigma);
