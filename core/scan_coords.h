// The user's pixel and millimetre readouts of image positions. They follow a
// scan origin (1 upper left, 2 upper right, 3 lower left, 4 lower right) and a
// fast-scan direction (1 horizontal, else vertical; the first user coordinate
// runs along it). Arguments come first, outputs last.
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
