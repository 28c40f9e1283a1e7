// Region copies on row-major buffers without row gaps (element (x, y) of a
// width-w image at index y * w + x), one routine per element type. Nothing
// allocates: the caller provides both buffers.
#pragma once
#include <cstdint>

// Copies the region_width x region_height rectangle at (x, y) of a
// src_width x src_height image into dst, row after row; positions outside
// the source (x and y may be negative) take the fill value: 0 for image values.
void copy_region(const int32_t* src, int src_width, int src_height, int32_t* dst,
                 int region_width, int region_height, int x, int y);
void copy_region_t8(const uint8_t* src, int src_width, int src_height, uint8_t* dst,
                    int region_width, int region_height, int x, int y, int fill);
void copy_region_t16(const uint16_t* src, int src_width, int src_height, uint16_t* dst,
                     int region_width, int region_height, int x, int y, int fill);
void copy_region_t24(const uint32_t* src, int src_width, int src_height, uint32_t* dst,
                     int region_width, int region_height, int x, int y, uint32_t fill);
