#include "ui/image/coords.h"

#include "core/settings.h"
#include "ui/image/state.h"

void pixel_to_scan_mm(double x, double y, double* out_x, double* out_y)
{
    if (!out_x || !out_y) return;
    if (scan_origin_mm < 1 || scan_origin_mm > 4) return;
    if (scan_origin_mm == 2 || scan_origin_mm == 4) x = nx - 1 - x;
    if (scan_origin_mm == 3 || scan_origin_mm == 4) y = ny - 1 - y;
    double u = (x + 0.5) * pixelsize;
    double v = (y + 0.5) * pixelsize;
    if (fast_scan_mm == 1) {
        *out_x = u;
        *out_y = v;
    } else {
        *out_x = v;
        *out_y = u;
    }
}

void scan_mm_to_pixel(double x_mm, double y_mm, double* out_x, double* out_y)
{
    if (!out_x || !out_y) return;
    if (scan_origin_mm < 1 || scan_origin_mm > 4) return;
    double size = pixelsize > 0.0 ? pixelsize : 0.1;
    double u = fast_scan_mm == 1 ? x_mm : y_mm;
    double v = fast_scan_mm == 1 ? y_mm : x_mm;
    double x = u / size - 0.5;
    double y = v / size - 0.5;
    if (scan_origin_mm == 2 || scan_origin_mm == 4) x = nx - 1 - x;
    if (scan_origin_mm == 3 || scan_origin_mm == 4) y = ny - 1 - y;
    *out_x = x;
    *out_y = y;
}

void pixel_to_scan_px(double x, double y, double* out_u, double* out_v)
{
    if (!out_u || !out_v || scan_origin_px < 1 || scan_origin_px > 4) return;
    double xm = (scan_origin_px == 2 || scan_origin_px == 4) ? nx - 1 - x : x;
    double ym = (scan_origin_px == 3 || scan_origin_px == 4) ? ny - 1 - y : y;
    *out_u = fast_scan_px == 1 ? xm : ym;
    *out_v = fast_scan_px == 1 ? ym : xm;
}
