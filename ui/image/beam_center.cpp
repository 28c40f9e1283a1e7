/*
 * Draws the beam-centre cross from beam_x_px and beam_y_px, and writes that pair from user
 * coordinates. Each window's cross takes its own conversion; setting the centre draws nothing, so
 * draw_beam_center has to follow to show it.
 */
#include "ui/image/beam_center.h"

#include <X11/Intrinsic.h>

#include <cmath>

#include "core/geometry.h"
#include "core/scan_coords.h"
#include "display/xstate.h"
#include "ui/image/coords.h"
#include "ui/image/overlays.h"
#include "ui/views/state.h"

namespace {

int rounded(double v) { return int(std::nearbyint(v)); }

bool magnify_window_managed() { return magnifyWindow && XtIsManaged(magnifyWindow); }

// Moves the Magnify window's cross to the beam centre; no cross in the 3-D view.
void place_magnify_cross()
{
    double mx = 0, my = 0;
    if (magnify_mode == 2) {
        pixel_to_value_cell(beam_x_px, beam_y_px, &mx, &my);
        mx = rounded(mx);
        my = rounded(my);
    } else if (magnify_mode == 1 || magnify_mode == 3) {
        // pixel_to_magnify gives the place of p - 0.5 for a position p, so the added half makes a
        // centre at 100.0 land on the middle of pixel 100.
        pixel_to_magnify(beam_x_px + 0.5, beam_y_px + 0.5, &mx, &my);
        mx = rounded(mx) - 1;
        my = rounded(my) - 1;
    } else {
        return;
    }
    draw_mag_cross(magnify_win, magnify_gc, int(mx), int(my), 0);
    draw_mag_cross(magnify_win, magnify_gc, int(mx), int(my), 1);
}

}  // namespace

void draw_beam_center(int also_image)
{
    int sx = 0, sy = 0;
    // Whole pixels here: 511.5 rounds to 512, and so does 512.5.
    pixel_to_screen(rounded(beam_x_px), rounded(beam_y_px), &sx, &sy);
    if (also_image == 1 && image_drawable) {
        draw_cross_overlay(image_drawable, image_gc, sx, sy, 0);
        draw_cross_overlay(image_drawable, image_gc, sx, sy, 1);
    }
    if (magnify_window_managed()) place_magnify_cross();
}

void set_beam_center_from_user_pixels(double u, double v) { scan_px_to_pixel(u, v, &beam_x_px, &beam_y_px); }
