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
