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

// A nearest-neighbour enlargement as the X server's RENDER extension does it:
// display pixel (i, j) samples source point ((scale * (i + 0.5) + offset) /
// divisor, the same in j), all three in 16.16 fixed point.
struct zoom_transform {
    int32_t scale;    // 16.16
    int32_t offset;   // 16.16
    int32_t divisor;  // 16.16
};

// The transform under which the server takes, for every display column and row
// of an out_width x out_height enlargement of a src_width x src_height picture
// at scale, exactly the source pixel expand_picture takes. Its sample points
// lie well inside their source pixels and its coordinates well inside the
// fixed-point range, so the server's rounding cannot move them. False when the
// scale allows no such transform (nothing is written then).
bool exact_zoom_transform(double scale, int src_width, int src_height, int out_width, int out_height,
                          zoom_transform& t);
