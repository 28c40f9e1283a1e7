// Picture resampling and region copies on row-major buffers without row gaps
// (element (x, y) of a width-w image at index y * w + x). Nothing allocates:
// the caller provides both buffers.
#pragma once
#include <cstdint>

// Nearest-neighbour shrinks of a whole width x height image to the display
// size W x H, W = max(1, rint(width * scale)) and likewise H, the product in
// single precision. 0 when the destination was written; -1 with a message on
// stderr when the scale is outside (0, 1] or a side exceeds 16384, and -1
// quietly for an empty source. The destination holds W x H elements.
int shrink_image_t8(const uint8_t* src, int width, int height, uint8_t* dst, double scale);
int shrink_image_t16(const uint16_t* src, int width, int height, uint16_t* dst, double scale);
int shrink_image_t24(const uint32_t* src, int width, int height, uint32_t* dst, double scale);
int shrink_data(const int32_t* src, int width, int height, int32_t* dst, double scale);
