#include "background/state.h"

#include <cstdlib>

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

void reset_background_state()
{
    background_peak_search = dps_peaksearch_full;
    std::free(smoothing_count);
    smoothing_count = nullptr;
    std::free(smoothing_sum);
    smoothing_sum = nullptr;
    std::free(smoothing_steep);
    smoothing_steep = nullptr;
    smoothing_columns = 0;
    smoothing_bands = 0;
    std::free(spline_points);
    spline_points = nullptr;
    std::free(spline_matrix);
    spline_matrix = nullptr;
    std::free(spline_vector);
    spline_vector = nullptr;
    spline_ready = 0;
    spline_count = 0;
    spline_order = 0;
}
