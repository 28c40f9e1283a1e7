// Conversions between image pixels and the user's readout coordinates.
#pragma once

// The millimetre readout of image position (x, y) with the current pixelsize,
// nx and ny under scan_origin_mm and fast_scan_mm: (coordinate + 0.5) x pixel
// size, counted from the chosen corner. Outputs left alone for an unknown
// origin or a null output.
void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y);
