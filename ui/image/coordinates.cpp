/*
 * Converts an image position to the user's millimetre or pixel coordinates: first the axes are
 * mirrored as the origin asks, then swapped unless the fast-scan setting is 1.
 */
#include "ui/image/coordinates.h"

#include "core/settings.h"
#include "ui/image/state.h"

void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y)
{
    if (!out_x || !out_y || scan_origin_mm < 1 || scan_origin_mm > 4) return;
    double xm = (scan_origin_mm == 2 || scan_origin_mm == 4) ? nx - 1 - x : x;
    double ym = (scan_origin_mm == 3 || scan_origin_mm == 4) ? ny - 1 - y : y;
    // For origin 2, nx 100 and pixelsize 0.1, x = 0 mirrors to 99 and gives 9.95 mm.
    double u = (xm + 0.5) * pixelsize;
    double v = (ym + 0.5) * pixelsize;
    *out_x = fast_scan_mm == 1 ? u : v;
    *out_y = fast_scan_mm == 1 ? v : u;
}

void pixel_to_scan_px(double x, double y, double* out_u, double* out_v)
{
    if (!out_u || !out_v || scan_origin_px < 1 || scan_origin_px > 4) return;
    double xm = (scan_origin_px == 2 || scan_origin_px == 4) ? nx - 1 - x : x;
    double ym = (scan_origin_px == 3 || scan_origin_px == 4) ? ny - 1 - y : y;
    *out_u = fast_scan_px == 1 ? xm : ym;
    *out_v = fast_scan_px == 1 ? ym : xm;
}
