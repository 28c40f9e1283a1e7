#include "ui/image/coords.h"

#include <cmath>

#include "core/display_settings.h"
#include "display/state.h"
#include "ui/views/state.h"

void screen_to_pixel(int sx, int sy, int* out_x, int* out_y)
{
    double s = scale_factor;
    *out_x = int(std::nearbyint((sx - (image_xoff + 0.5 * s)) / s));
    *out_y = int(std::nearbyint((sy - (image_yoff + 0.5 * s)) / s));
}

// The quotient is single precision, as the readout has always shown it; the
// half-pixel shift is applied in double.
void screen_to_pixel_exact(int sx, int sy, double* out_x, double* out_y)
{
    float s = float(scale_factor);
    *out_x = double(float(sx - image_xoff) / s) - 0.5;
    *out_y = double(float(sy - image_yoff) / s) - 0.5;
}

// The product is single precision, so that overlays land on the same display
// pixels as the picture's own single-precision sizes.
void pixel_to_screen(int x, int y, int* out_sx, int* out_sy)
{
    float s = float(scale_factor);
    *out_sx = int(std::nearbyint(float(x) * s)) + image_xoff;
    *out_sy = int(std::nearbyint(float(y) * s)) + image_yoff;
}

magnify_view current_magnify_view() { return {magnification, mag_width, mag_height, mag_xc, mag_yc}; }

void magnify_to_pixel(double mx, double my, double* out_x, double* out_y)
{
    view_magnify_to_pixel(current_magnify_view(), mx, my, out_x, out_y);
}

void pixel_to_magnify(double x, double y, double* out_mx, double* out_my)
{
    view_pixel_to_magnify(current_magnify_view(), x, y, out_mx, out_my);
}

void pixel_to_value_cell(double x, double y, double* out_mx, double* out_my)
{
    double k = mag_cell_chars, f = mag_font_width;
    *out_mx = (mag_value_cols / 2 + x - mag_xc) * f * k + (0.5 * k + 0.5) * f + mag_value_xmargin;
    *out_my = (mag_value_rows / 2 + y - mag_yc) * f * k - 0.5 * mag_font_ascent + mag_value_ymargin;
}
