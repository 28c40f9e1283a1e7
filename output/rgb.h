// Display pixel values back to colours: the channel analysis of visuals with
// colour masks, the pixel-to-RGB lookup of colour-mapped and DirectColor
// visuals, and the capture pixel rule that saved windows go through.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "display/state.h"

constexpr int rgb_lookup_size = 65536;  // entries of a pixel-to-RGB lookup

// Index of the highest set bit: 31 for a negative value, -1 for 0.
int highest_bit(int32_t value);

// One display pixel of a visual with colour masks to red, green, blue and 255
// in rgba[0..3]. scale 1 stretches each channel to 0..255; any other value
// leaves its aligned bits. swap != 0 takes pixel as the display pixel buffers
// hold it, in the server's byte order when swap_pixel_bytes is set (DirectColor
// and read-only visuals). A zero mask reads the pixel's low 8 bits.
void make_rgb(int32_t pixel, uint8_t* rgba, int scale, int swap);

// The channel maxima make_rgb scales by (248 for a 5-bit channel, 255 for 8
// bits or more), for the current masks.
void rgb_channel_maxima(int* red_max, int* green_max, int* blue_max);

// Fills the red, green and blue of lookup's first 256 entries (1-byte pixels)
// or all 65536 from fixed_colors, then color_table[0..ncolors-1], a later
// colour overwriting an earlier one: by pixel value, or by channel value when
// all three masks are set. Entries no colour matches keep their contents.
void build_color_lookup(colormap_entry* lookup);

// The capture pixel rule for pixel p: rgb[0..2] from lookup (colour-mapped
// and DirectColor visuals; also 1-byte pixels on a writable colormap when
// bytes_use_lookup) or from make_rgb. Returns 0 when the colour came from the
// lookup, 255 when from make_rgb. An index of 65536 or more gives black.
uint8_t capture_pixel_rgb(int32_t p, const colormap_entry* lookup, uint8_t* rgb,
                          bool bytes_use_lookup);

// Row y of a captured image, columns 0..width-1, as packed red, green and
// blue into rgb (3 * width bytes) by the capture pixel rule.
void ximage_row_to_rgb(XImage* image, const colormap_entry* lookup, uint8_t* rgb, int width, int y);
