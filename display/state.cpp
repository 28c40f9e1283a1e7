#include "display/state.h"

int bytes_per_pixel = 1;
double hist_offset = 0.0;
double hist_factor = 1.0;
histogram image_histogram = {};
int fast_stats = 0;
double scale_factor = 1.0;
int image_window_width = 1800;
int image_window_height = 1800;

int visual_class = -1;
uint64_t visual_id = 0;
int private_colormap = 0;
int ncolors = 64;
int colorflag = 1;
int invert_colors = 0;
double alpha = 1.3;
double colormap_power = 1.0;
int contrast_min = -9999;
int contrast_max = -9999;
int hist32bits = 0;
int image_loaded = 0;
int minval = 0;
int weak_data = 0;

int data_min = 0;
int data_max = 0;
float image_mean = 0.0f;
float padsmooth_sigma = 0.0f;
int readonly_colormap = 0;
unsigned long color_pixels[1024] = {};
double image_hist_offset = 0.0;
double image_hist_factor = 1.0;
int32_t* current_histogram = image_histogram;

float tile_mean[256] = {};
float tile_sigma[256] = {};
int32_t* z_filter2_buf = nullptr;
int64_t z_filter2_bufsize = 0;
