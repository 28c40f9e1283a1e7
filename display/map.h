// Value-to-pixel mapping: image values to display pixels through the colour cells.
#pragma once
#include <cstdint>

// Maps width x height values to display pixels of bytes_per_pixel bytes between
// the contrast limits (overload and underload colours included).
void data_to_pixel(const int32_t* data, uint8_t* pixels, int width, int height, int contrast_lo,
                   int contrast_hi, const unsigned long* cell_pixels, int cell_count);

// As data_to_pixel, except that with weak_data on and scale_factor not 1 the
// data are padded values (32 times the value).
void data_to_pixel_padsmooth(const int32_t* data, uint8_t* pixels, int width, int height, int contrast_lo,
                             int contrast_hi, const unsigned long* cell_pixels, int cell_count);
