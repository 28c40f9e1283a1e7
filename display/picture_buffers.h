// The display buffers of main_image (pixel_image, scaled_idata, zoom_image),
// sized for the image and the display scale.
#pragma once
#include <cstdint>

// Sizes main_image's pixel_image, scaled_idata and zoom_image for a width x height
// image; fit != 0 takes the factor that fits the image window, else the display scale.
int alloc_zoom_buffers(int width, int height, int fit);

// For tests and diagnostics: padded pixel count and factor for which the
// buffers were last sized.
int64_t zoom_capacity_now();
double zoom_capacity_factor_now();
