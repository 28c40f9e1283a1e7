// Conversions between the program's coordinate systems: image pixels (column
// x to the right, row y downwards, pixel centres at integers), image-window
// pixels (the drawing area at scale_factor, picture corner at image_xoff,
// image_yoff), Magnify-window pixels and its value grid, and the user's pixel
// and millimetre readouts, which follow a scan origin (1 upper left, 2 upper
// right, 3 lower left, 4 lower right) and a fast-scan direction (1
// horizontal, else vertical; the first user coordinate runs along it).
// Arguments come first, outputs last.
#pragma once

// Millimetre readout of image position (x, y) under scan_origin_mm and
// fast_scan_mm, with pixelsize and the image size nx, ny: the centre of pixel
// 0 lies half a pixel from the origin edge. An unknown origin code, or a null
// output, leaves the outputs unchanged.
void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y);

// The inverse of pixel_to_scan_mm: image pixels of the millimetre readout
// (x_mm, y_mm). A pixel size that is not positive is taken as 0.1 mm. An
// unknown origin code, or a null output, leaves the outputs unchanged.
void scan_mm_to_pixel(double x_mm, double y_mm, double* out_x, double* out_y);

// The user pixel coordinates of image position (x, y) under scan_origin_px and
// fast_scan_px with the image size nx, ny. Leaves the outputs unchanged for an
// unknown origin or a missing output.
void pixel_to_scan_px(double x, double y, double* out_u, double* out_v);

// The exact inverse of pixel_to_scan_px: the image position of user pixel
// coordinates (u, v). Same guards.
void scan_px_to_pixel(double u, double v, double* out_x, double* out_y);

// The image pixel nearest to image-window point (sx, sy), halves to even.
void screen_to_pixel(int sx, int sy, int* out_x, int* out_y);

// The fractional image position of image-window point (sx, sy).
void screen_to_pixel_exact(int sx, int sy, double* out_x, double* out_y);

// The image-window position of the top-left corner of pixel (x, y).
void pixel_to_screen(int x, int y, int* out_sx, int* out_sy);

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

// Cells of the magnified region along a Magnify side of window_side pixels
// at magnification c: enough to cover it, made odd so one pixel is central.
int magnify_region_cells(int window_side, int c);
