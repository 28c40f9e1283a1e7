#include "display/state.h"

int bytes_per_pixel = 1;
double hist_offset = 0.0;
double hist_factor = 1.0;
histogram image_histogram = {};
int fast_stats = 0;
double scale_factor = 1.0;
int image_window_width = 1800;
int image_window_height = 1800;

int contrast_min = 0;
int contrast_max = 0;
int ncolors = 0;
unsigned long color_pixels[1024] = {};

float tile_mean[256] = {};
float tile_sigma[256] = {};
float padsmooth_sigma = 0.0f;
int32_t* z_filter2_buf = nullptr;
int64_t z_filter2_bufsize = 0;
