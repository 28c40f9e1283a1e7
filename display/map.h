// Value-to-pixel mapping: 32-bit image values to display pixels of 8, 16 or
// 32 bits through the contrast limits, the colour table and the overload and
// underload highlights. Every call reads the settings anew and keeps nothing.
//
// A value v takes, by the first rule that applies: overload_pixel when the
// overload display is on (show_ovf and data_max >= ovf_value) and v >= ovf_value;
// underload_pixel when the underload display is on (show_unf and
// data_min < unf_value) and v < unf_value; colour 0 when v <= cmin; colour
// trunc((v - cmin) * (ncolors - 1) / (cmax - cmin) + 0.5) when v < cmax; else
// the last colour. 16- and 32-bit pixels are stored in the server's byte
// order when swap_pixel_bytes is set.
#pragma once
#include <cstdint>

// Dispatchers. pixels holds width * height elements of bytes_per_pixel bytes.
// color_pixels is accepted for the callers' sake and not read (the pixels come
// from color_table). Limits beyond +-1e9 go to the double-precision members.
void data_to_pixel(const int32_t* data, void* pixels, int width, int height, int cmin, int cmax,
                   const unsigned long* color_pixels, int ncolors);
// As data_to_pixel, except that with weak_data on and scale_factor not 1 the
// data are padded values (32 times the value) and go to the weak-data members.
void data_to_pixel_padsmooth(const int32_t* data, void* pixels, int width, int height, int cmin,
                             int cmax, const unsigned long* color_pixels, int ncolors);

// Members, one per output width. An image of an image pass's size is shared
// among the threads image_pass_threads (core/parallel_blocks.h) gives; the pixels
// are the same on any number.
void data_to_pixel_t8(const int32_t* data, uint8_t* pixels, int width, int height, int cmin,
                      int cmax, int ncolors);
void data_to_pixel_t16(const int32_t* data, uint16_t* pixels, int width, int height, int cmin,
                       int cmax, int ncolors);
void data_to_pixel_t24(const int32_t* data, uint32_t* pixels, int width, int height, int cmin,
                       int cmax, int ncolors);
// The 32-bit member with the contrast-table and direct mappings split across threads.
void data_to_pixel_t24_par(const int32_t* data, uint32_t* pixels, int width, int height, int cmin,
                           int cmax, int ncolors);

// Double-precision members: for limits whose difference from a value may not fit 32 bits.
void data_to_pixel_t8_double(const int32_t* data, uint8_t* pixels, int width, int height,
                             double cmin, double cmax, int ncolors);
void data_to_pixel_t16_double(const int32_t* data, uint16_t* pixels, int width, int height,
                              double cmin, double cmax, int ncolors);
void data_to_pixel_t24_double(const int32_t* data, uint32_t* pixels, int width, int height,
                              double cmin, double cmax, int ncolors);

// Weak-data members: the data are padded values (32 times the value, rounded)
// from the weak-data zoom-out filter; the rule is applied to value / 32.
void data_to_pixel_t8_padsmooth(const int32_t* data, uint8_t* pixels, int width, int height,
                                int cmin, int cmax, int ncolors);
void data_to_pixel_t16_padsmooth(const int32_t* data, uint16_t* pixels, int width, int height,
                                 int cmin, int cmax, int ncolors);
void data_to_pixel_t24_padsmooth(const int32_t* data, uint32_t* pixels, int width, int height,
                                 int cmin, int cmax, int ncolors);

// Lookup loops: pixels[i] = table[data[i]] for i < n. Every data[i] must index
// the table (0..65535 for the 65536-entry tables); nothing when n <= 0.
void dplinux_t8(uint8_t* pixels, const int32_t* data, const uint8_t* table, int n);
void dplinux_t16(uint16_t* pixels, const int32_t* data, const uint16_t* table, int n);
void dplinux_t24(uint32_t* pixels, const int32_t* data, const uint32_t* table, int n);
void dplinux_t24_par(uint32_t* pixels, const int32_t* data, const uint32_t* table, int n);
