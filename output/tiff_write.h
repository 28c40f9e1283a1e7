// TIFF writers: a captured window (palette or RGB), colour-table indices with
// the image colour table as palette, and raw signed 32-bit values. Each file
// is written uncompressed, a row at a time, into a temporary file that takes
// its name only when complete (core/output_file.h); rule says what happens to
// a file already there. Each returns 1, or -1 after a message on stderr with
// no file left behind.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "core/output_file.h"
#include "display/state.h"

// Columns 0..width-1 and rows 0..height-1 of image: an 8-bit palette file of
// lookup's first 256 colours when the display has 1-byte pixels on a writable
// colormap, else RGB with a fourth, unspecified sample (0 when the colour came
// from lookup, 255 when computed from the masks).
int write_tiff_rgb(XImage* image, int width, int height, const colormap_entry* lookup, const char* path,
                   existing_output rule);

// width x height colour-table indices, row by row, with color_table[0..255] as palette.
int write_tiff_8bit(const uint8_t* data, int width, int height, const char* path, existing_output rule);

// width x height signed 32-bit values, row by row, as one signed sample a pixel.
int write_tiff_raw(const int32_t* data, int width, int height, const char* path, existing_output rule);
