#include "display/state.h"

int bytes_per_pixel = 1;
int readonly_colormap = 0;
int swap_pixel_bytes = 0;
uint32_t red_mask = 0;
uint32_t green_mask = 0;
uint32_t blue_mask = 0;
int red_shift = 0;
int green_shift = 0;
int blue_shift = 0;

colormap_entry color_table[max_colors] = {};
unsigned long color_pixels[max_colors] = {};
double ramp_red[max_colors] = {};
double ramp_green[max_colors] = {};
double ramp_blue[max_colors] = {};
double colorstretch[max_colors] = {};
unsigned long overload_pixel = 0;
unsigned long underload_pixel = 0;

int data_min = 0;
int data_max = 0;
float image_mean = 0.0f;

double hist_offset = 0.0;
double hist_factor = 1.0;
histogram image_histogram = {};
double image_hist_offset = 0.0;
double image_hist_factor = 1.0;
histogram magnify_histogram = {};
double plot_hist_offset = 0.0;
double plot_hist_factor = 1.0;
histogram mesh_histogram = {};
int32_t* current_histogram = image_histogram;
int region_min = 0;
int region_max = 0;
histogram hist_thread_tables[max_hist_threads] = {};
int fast_stats = 0;

void (*show_contrast_fields)(int cmin, int cmax, int exponent_form) = nullptr;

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

float padsmooth_sigma = 0.0f;

float tile_mean[256] = {};
float tile_sigma[256] = {};
int32_t* z_filter2_buf = nullptr;
int64_t z_filter2_bufsize = 0;
