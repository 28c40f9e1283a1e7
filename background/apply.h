// A background image applied to image data: subtracted (a fraction of it) or
// divided out relative to its mean. Arrays of width x height 32-bit values;
// dst may be src. Results beyond the int range take its ends.
#pragma once
#include <cstdint>

// mode 10 divides, any other mode subtracts fraction times bg (at exactly 1,
// the exact integer difference; otherwise rounded, halves to even).
void apply_background(int32_t* dst, const int32_t* src, const int32_t* bg, int width, int height, int mode,
                      double fraction);

// ((m / bg - 1) * fraction + 1) * src, m the mean of bg (1 when 0); pixels
// whose bg is 0 keep src. Rounded, halves to even.
void divide_background(int32_t* dst, const int32_t* src, const int32_t* bg, int width, int height, double fraction);
