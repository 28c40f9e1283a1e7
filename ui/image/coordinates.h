// Conversions between image pixels and the user's readout coordinates.
#pragma once

// The millimetre readout of image position (x, y) under scan_origin_mm and
// fast_scan_mm with the current pixelsize and image size nx, ny:
// mm = (pixel + 0.5) * pixelsize after mirroring for the origin. Leaves the
// outputs unchanged for an unknown origin or a missing output.
void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y);

// The user pixel coordinates of image position (x, y) under scan_origin_px and
// fast_scan_px with the image size nx, ny. Leaves the outputs unchanged for an
// unknown origin or a missing output.
void pixel_to_scan_px(double x, double y, double* out_u, double* out_v);
