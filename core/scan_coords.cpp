/*
 * Converts image positions to the user's millimetre or pixel readout and back, reading the
 * geometry globals on each call. The forward routines mirror the axes counted backwards and then
 * swap them if the fast scan is not horizontal; the inverses undo the swap first, then the
 * mirroring. A pair gives back the same position only while those globals stay unchanged between
 * the calls.
 */
#include "core/scan_coords.h"

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/raw_layout.h"

namespace {

bool known_origin(int origin) { return origin >= 1 && origin <= 4; }
bool x_counted_backwards(int origin) { return origin == 2 || origin == 4; }
bool y_counted_backwards(int origin) { return origin == 3 || origin == 4; }

}  // namespace

void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y)
{
    if (!out_x || !out_y || !known_origin(scan_origin_mm)) return;
    if (x_counted_backwards(scan_origin_mm)) x = image_nx - 1 - x;
    if (y_counted_backwards(scan_origin_mm)) y = image_ny - 1 - y;
    // Half a pixel moves the readout to the pixel's centre. With image_nx 100, pixelsize 0.1 and
    // origin 2, x = 0 becomes 99 and reads 9.95 mm.
    double u = x * pixelsize + pixelsize * 0.5;
    double v = y * pixelsize + pixelsize * 0.5;
    *out_x = fast_scan_mm == 1 ? u : v;
    *out_y = fast_scan_mm == 1 ? v : u;
}

void scan_mm_to_pixel(double x_mm, double y_mm, double* out_x, double* out_y)
{
    if (!out_x || !out_y || !known_origin(scan_origin_mm)) return;
    // Keeps the divisor above zero; NaN fails the comparison too.
    double size = pixelsize > 0.0 ? pixelsize : 0.1;
    // The example of pixel_to_scan_mm backwards: 9.95 / 0.1 = 99.5, then 99 - 99.5 + 0.5 = 0.
    double a = (fast_scan_mm == 1 ? x_mm : y_mm) / size;  // along the image's x axis
    double b = (fast_scan_mm == 1 ? y_mm : x_mm) / size;  // along the image's y axis
    *out_x = x_counted_backwards(scan_origin_mm) ? (image_nx - 1) - a + 0.5 : a - 0.5;
    *out_y = y_counted_backwards(scan_origin_mm) ? (image_ny - 1) - b + 0.5 : b - 0.5;
}

void pixel_to_scan_px(double x, double y, double* out_u, double* out_v)
{
    if (!out_u || !out_v || !known_origin(scan_origin_px)) return;
    double xm = x_counted_backwards(scan_origin_px) ? image_nx - 1 - x : x;
    double ym = y_counted_backwards(scan_origin_px) ? image_ny - 1 - y : y;
    *out_u = fast_scan_px == 1 ? xm : ym;
    *out_v = fast_scan_px == 1 ? ym : xm;
}

void scan_px_to_pixel(double u, double v, double* out_x, double* out_y)
{
    if (!out_x || !out_y || !known_origin(scan_origin_px)) return;
    double xm = fast_scan_px == 1 ? u : v;
    double ym = fast_scan_px == 1 ? v : u;
    *out_x = x_counted_backwards(scan_origin_px) ? image_nx - 1 - xm : xm;
    *out_y = y_counted_backwards(scan_origin_px) ? image_ny - 1 - ym : ym;
}
