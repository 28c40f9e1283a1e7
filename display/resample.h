// Placeholder until the resampling routines arrive: the nearest-neighbour
// shrinks' declarations.
#pragma once
#include <cstdint>

// Shrink a width x height image to the display size at scale (0 < scale <= 1).
// 0 when the destination was written, -1 when the shrink refuses.
int shrink_image_t8(const uint8_t* src, int width, int height, uint8_t* dst, double scale);
int shrink_image_t16(const uint16_t* src, int width, int height, uint16_t* dst, double scale);
int shrink_image_t24(const uint32_t* src, int width, int height, uint32_t* dst, double scale);
int shrink_data(const int32_t* src, int width, int height, int32_t* dst, double scale);
