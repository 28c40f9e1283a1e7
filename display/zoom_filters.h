// Zoom-out smoothing: the dispatchers that choose a box width and a kernel
// from the display scale, and the any-width kernels. Pure computation; no X.
#pragma once
#include <cstdint>

// Side of a picture shown at scale: rint(float(side) * float(scale)), halves to
// even, at least 1. Every reader of a zoomed output sizes it by this rule.
int display_side(int side, double scale);

// Box widths of the two dispatchers at scale (odd; 3 at scale 1; doubled in
// small-spots mode): trunc(1 / s + 1.5) for z_filter3, trunc(1 / s + 0.5) for z_filter2.
int z_filter3_width(double scale);
int z_filter2_width(double scale);

// Shrinks nx x ny values into dst (display_side(nx) x display_side(ny) values):
// plain values, or 32 x counts while weak_data is 1.
void z_filter3(const int32_t* src, int nx, int ny, int32_t* dst, double scale);

// Shrinks into z_filter2_buf (grown as needed) by the plain rule. Returns the
// buffer, or nullptr after "error: not enough memory. (%d bytes)." when it
// cannot be grown (nothing is filtered then).
int32_t* z_filter2_values(const int32_t* src, int nx, int ny, double scale);

// z_filter2_values, then maps the values at once into display pixels with the
// current contrast limits and colour cells. On failure the pixels are untouched.
void z_filter2(const int32_t* src, int nx, int ny, uint8_t* pixels, double scale);

// Plain box rule for any width; 0 wherever a box starts before row 0 or column
// 0; a width below 1 gives 0 everywhere. 32-bit and 64-bit box sums.
void z_filter3_wn(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                  int out_h, int ovf_value);
void z_filter3_wn_long(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, double scale,
                       int out_h, int ovf_value);

// Weak-data smoothing for any width, output 32 x counts: with the tile noise
// thresholds (32-bit and 64-bit sums), or for small images with one threshold
// from padsmooth_sigma (computed when 0) and image_mean.
void z_filter3_padsmooth(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, int out_h,
                         double scale);
void z_filter3_padsmooth_long(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, int out_h,
                              double scale);
void z_filter3_padsmooth_small(const int32_t* src, int nx, int ny, int32_t* dst, int fwidth, int out_w, int out_h,
                               double scale);
