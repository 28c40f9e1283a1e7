#include "background/state.h"

#include "peaks/peak_search.h"

background_peak_search_fn background_peak_search = dps_peaksearch_full;

uint8_t* smoothing_count = nullptr;
int64_t* smoothing_sum = nullptr;
uint8_t* smoothing_steep = nullptr;
int smoothing_columns = 0;

double* spline_points = nullptr;
double* spline_matrix = nullptr;
double* spline_vector = nullptr;
int spline_ready = 0;
int spline_count = 0;
int spline_order = 0;
