// JPEG writers: a captured window, or colour-table indices in the colours of
// the image colour table, as a baseline JPEG of quality jpeg_quality. The path
// "stdout" (exactly) writes to the standard output, which is flushed and left
// open; any other path is written through a temporary file that takes the
// name only when complete (core/output_file.h). Each returns 1, or -1 after a
// message on stderr (the library's own for its errors) with no file left.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include "core/output_file.h"
#include "display/state.h"

// Columns 0..width-1 and rows 0..height-1 of image by the capture pixel rule.
int write_jpeg_rgb(XImage* image, int width, int height, const colormap_entry* lookup, const char* path,
                   existing_output rule);

// width x height indices, row by row; index v takes color_table[v]'s colour.
int write_jpeg_8bit(const uint8_t* data, int width, int height, const char* path, existing_output rule);
