// Enlargement of a display-pixel image for scales above 1: nearest neighbour,
// the source column of each display column computed once per picture.
// Pure computation.
#pragma once
#include <cstdint>
#include <vector>

// Fills out_width x out_height dst from the src_width x src_height src at
// scale: display (column j, row r) takes source (int(j / s), int(r / s)),
// single precision, truncated and kept inside the source. columns is the
// column table, grown as needed and reused between pictures.
void expand_picture_t8(const uint8_t* src, int src_width, int src_height, uint8_t* dst, int out_width,
                       int out_height, double scale, std::vector<int32_t>& columns);
void expand_picture_t16(const uint16_t* src, int src_width, int src_height, uint16_t* dst, int out_width,
                        int out_height, double scale, std::vector<int32_t>& columns);
void expand_picture_t24(const uint32_t* src, int src_width, int src_height, uint32_t* dst, int out_width,
                        int out_height, double scale, std::vector<int32_t>& columns);
