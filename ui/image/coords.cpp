#include "ui/image/coords.h"

#include "core/settings.h"

void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y)
{
    if (!out_x || !out_y || scan_origin_mm < 1 || scan_origin_mm > 4) return;
    double xs = (scan_origin_mm == 2 || scan_origin_mm == 4) ? nx - 1 - x : x;
    double ys = (scan_origin_mm == 3 || scan_origin_mm == 4) ? ny - 1 - y : y;
    double u = (xs + 0.5) * pixelsize;
    double v = (ys + 0.5) * pixelsize;
    *out_x = fast_scan_mm == 1 ? u : v;
    *out_y = fast_scan_mm == 1 ? v : u;
}
