// OpenMP forms of the image statistics and the overflow count, chosen with
// "-parallel". Each is one parallel region inside the call; the results equal
// the serial routines' for any number of threads.
#pragma once
#include <cstdint>

// As image_statistics, over contiguous runs per thread. Differences: a non-zero
// sigma request always gets sigma_of_pixels (weak_data is not consulted), and
// a count below 1 zeroes minimum, maximum and mean but leaves the sigma alone.
void image_statistics_par(const int32_t* data, int64_t count, int32_t* minimum, int32_t* maximum,
                          float* mean, float* sigma);

// As count_overflows: inner columns of rows 1.. in parallel runs of rows, row 0
// and the edge columns on the calling thread.
void count_overflows_par(const int32_t* data, int width, int height, int32_t threshold,
                         int32_t* count, int32_t* spots);
