// Conversions between the image and the windows' coordinate systems: image
// pixels (column x to the right, row y downwards, pixel centres at integers),
// image-window pixels (the drawing area at scale_factor, picture corner at
// image_xoff, image_yoff), and Magnify-window pixels and its value grid. The
// user's pixel and millimetre readouts are in core/scan_coords.h.
// Arguments come first, outputs last.
#pragma once
#include "display/magnify_view.h"  // magnify_region_cells

// The image pixel nearest to image-window point (sx, sy), halves to even.
void screen_to_pixel(int sx, int sy, int* out_x, int* out_y);

// The fractional image position of image-window point (sx, sy).
void screen_to_pixel_exact(int sx, int sy, double* out_x, double* out_y);

// The image-window position of the top-left corner of pixel (x, y).
void pixel_to_screen(int x, int y, int* out_sx, int* out_sy);

// The Magnify window's geometry as it stands.
magnify_view current_magnify_view();

// The fractional image position of Magnify-window point (mx, my).
void magnify_to_pixel(double mx, double my, double* out_x, double* out_y);

// The Magnify-window position of the top-left corner of the cell of pixel (x,
// y); for a fractional position p, that of p - 0.5 (the inverse of
// magnify_to_pixel shifted by half a pixel).
void pixel_to_magnify(double x, double y, double* out_mx, double* out_my);

// Where the Values view puts the value text of pixel (x, y), in
// Magnify-window pixels (cells are mag_cell_chars characters wide and as tall
// as they are wide).
void pixel_to_value_cell(double x, double y, double* out_mx, double* out_my);
