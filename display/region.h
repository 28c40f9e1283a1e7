// Region copies: a rectangle cut out of an image, positions outside it filled.
#pragma once
#include <cstdint>

// Copies the width x height rectangle whose top-left pixel is (x, y) of the
// source_width x source_height source into buffer (row-major, width per row);
// every position of the rectangle outside the source becomes 0.
void copy_region(const int32_t* source, int source_width, int source_height, int32_t* buffer,
                 int width, int height, int x, int y);
