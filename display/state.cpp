#include "display/state.h"

int bytes_per_pixel = 1;
double hist_offset = 0.0;
double hist_factor = 1.0;
histogram image_histogram = {};
int fast_stats = 0;
double scale_factor = 1.0;
int image_window_width = 1800;
int image_window_height = 1800;
int32_t data_min = 0;
int32_t data_max = 0;
float image_mean = 0.0f;
double image_hist_offset = 0.0;
double image_hist_factor = 1.0;
