// The Statistics window's numbers for a clicked pixel.
#include <X11/Intrinsic.h>

#include <cmath>
#include <cstdio>

#include "core/raw_layout.h"
#include "core/scan_coords.h"
#include "peaks/box_centroid.h"
#include "ui/image/measure.h"
#include "ui/support/text_fields.h"
#include "ui/views/magnify_state.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

constexpr int start_box = 11;  // box size the Statistics fields start with, pixels

int last_x = -1000;  // last point of update_statistics, image pixels; -1000 = none yet
int last_y = -1000;
double previous_px_x = -9999;  // centre of mass of the last printing call, user pixels; -9999 = none
double previous_px_y = 0;
double previous_mm_x = 0;  // the same, user millimetres
double previous_mm_y = 0;

bool managed(Widget w) { return w && XtIsManaged(w); }

// Shows a statistic: "%.5g" beyond big in magnitude, else as plain.
void show_stat(Widget field, double value, double big, bool whole)
{
    if (std::fabs(value) > big) set_text_general(field, value);
    else if (whole) set_text_int(field, int(value));
    else set_text_float2(field, value);
}

}  // namespace

int statistics_box_field(Widget field)
{
    if (!field) return start_box;
    const bool height = field == cmass_box_y;
    int& kept = height ? stat_box_height : stat_box_width;
    take_int_field(field, truncated_int_rule(height ? "Box Size Y" : "Box Size X"), kept, &kept);
    return kept;
}

// A box field of 0 or less takes the magnified region's size in image pixels,
// as the box statistics do; with no region the box is the point's own pixel.
void statistics_centre_of_mass(const int32_t* data, int x, int y, double* cx, double* cy)
{
    int w = statistics_box_field(cmass_box_x), h = statistics_box_field(cmass_box_y);
    int x0 = 0, y0 = 0;
    if ((w <= 0 || h <= 0) && !magnified_region(&x0, &y0, &w, &h)) w = h = 1;
    box_centroid(data, image_nx, image_ny, x, y, cx, cy, w, h);
}

int magnified_region(int* x0, int* y0, int* w, int* h)
{
    if (!magnify_window_shown() || mag_nx <= 0 || mag_ny <= 0) return 0;
    *w = mag_nx;
    *h = mag_ny;
    *x0 = mag_x0;
    *y0 = mag_y0;
    return 1;
}

int line_window_shown() { return managed(lineWindow); }
int statistics_window_shown() { return managed(statWindow); }

void update_statistics(const int32_t* data, int x, int y, int print)
{
    if (x == -1000) x = last_x;
    if (y == -1000) y = last_y;
    last_x = x;
    last_y = y;
    if (!data || image_nx <= 0 || image_ny <= 0) return;
    double cx = x, cy = y;
    statistics_centre_of_mass(data, x, y, &cx, &cy);
    double mm_x = 0, mm_y = 0, px_x = 0, px_y = 0;
    pixel_to_scan_mm(cx, cy, &mm_x, &mm_y);
    pixel_to_scan_px(cx, cy, &px_x, &px_y);
    set_text_number(cmass_x_pixels, px_x);
    set_text_number(cmass_y_pixels, px_y);
    set_text_number(cmass_x_mm, mm_x);
    set_text_number(cmass_y_mm, mm_y);
    if (print) {
        if (previous_px_x != -9999) {
            std::printf("Delta = %.1f (px), %.2f (mm) Cmass = %.1f %.1f (px)\n",
                        std::hypot(px_x - previous_px_x, px_y - previous_px_y),
                        std::hypot(mm_x - previous_mm_x, mm_y - previous_mm_y), px_x, px_y);
            std::fflush(stdout);
        }
        previous_px_x = px_x;
        previous_px_y = px_y;
        previous_mm_x = mm_x;
        previous_mm_y = mm_y;
    }
    // The box is about the point itself, not the centre of mass.
    int w = statistics_box_field(cmass_box_x), h = statistics_box_field(cmass_box_y);
    int x0 = x - w / 2, y0 = y - h / 2;
    if ((w <= 0 || h <= 0) && !magnified_region(&x0, &y0, &w, &h)) w = h = 0;
    box_stats s = box_statistics(data, image_nx, image_ny, x0, y0, w, h);
    show_stat(stat_avg, s.average, 1000000.0, false);
    show_stat(stat_sdev, s.sdev, 1000000.0, false);
    show_stat(stat_min, s.min, 1e9, true);
    show_stat(stat_max, s.max, 1e9, true);
}
