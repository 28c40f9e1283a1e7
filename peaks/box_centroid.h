// Centre of mass of the pixel values in a box, and the largest pixel of one.
#pragma once
#include <cstdint>

// Centre of mass (cx, cy) in image pixels of the values in the box of
// 2 * (box_w / 2) + 1 columns and 2 * (box_h / 2) + 1 rows centred on (x, y),
// pixels outside the image left out; a zero sum gives the box's centre. When
// that result, rounded (halves to even), is another pixel, the centre of mass
// of the same-sized box about the rounded result is returned instead. box_w
// and box_h are at least 1; callers with a window's sizes choose them first.
void box_centroid(const int32_t* data, int width, int height, int x, int y, double* cx, double* cy, int box_w,
                  int box_h);

// The largest pixel of the 7 x 7 box about (x, y) inside the image; equal
// maxima give their mean position rounded half up. (x, y) when none.
void find_local_max(const int32_t* data, int width, int height, int x, int y, int* out_x, int* out_y);
