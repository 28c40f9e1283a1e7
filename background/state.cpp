/*
 * Holds the globals the background estimators share and the one routine that returns them to their
 * start values. A snapshot built during static initialisation remembers those values; a reset
 * frees the six arrays, then has the snapshot write everything back.
 */
#include "background/state.h"

#include <cstdlib>

#include "core/start_values.h"
#include "peaks/peak_search.h"

background_peak_search_fn background_peak_search = dps_peaksearch_full;

uint8_t* smoothing_count = nullptr;
int64_t* smoothing_sum = nullptr;
uint8_t* smoothing_steep = nullptr;
int smoothing_columns = 0;
int smoothing_bands = 0;

double* spline_points = nullptr;
double* spline_matrix = nullptr;
double* spline_vector = nullptr;
int spline_ready = 0;
int spline_count = 0;
int spline_order = 0;

namespace {
const start_snapshot starts(background_peak_search, smoothing_count, smoothing_sum, smoothing_steep,
                            smoothing_columns, smoothing_bands, spline_points, spline_matrix, spline_vector,
                            spline_ready, spline_count, spline_order);
}  // namespace

void reset_background_state()
{
    // free does nothing on null, so arrays that were not allocated need no test. The freed
    // pointers dangle until restore overwrites them.
    std::free(smoothing_count);
    std::free(smoothing_sum);
    std::free(smoothing_steep);
    std::free(spline_points);
    std::free(spline_matrix);
    std::free(spline_vector);
    starts.restore();
}
