/*
 * Stores the numbers the user typed in the Settings fields in the program's geometry variables.
 * Both entry points take the four plain quantities first, then the beam centre.
 * take_typed_settings stops there, while s_leave_win_func uses the results to pick one redraw or
 * none.
 */
#include "ui/settings/leave.h"

#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/user_values.h"
#include "display/display.h"
#include "ui/settings/callbacks.h"
#include "ui/settings/state.h"

namespace {

// Takes a typed field into *value as the user's; true when it moved by more than tolerance.
bool take_typed(Widget field, geometry_quantity q, double* value, double tolerance)
{
    double v = 0;
    if (!field_typed(field) || !take_field(field, q, *value, &v)) return false;
    // Compared before *value is overwritten: with a tolerance of 0.01, a distance going from 100
    // to 100.005 is stored but returns false.
    const bool moved = std::fabs(v - *value) > tolerance;
    *value = v;
    user_sets(header_value_of(q));
    return moved;
}

// Only a typed centre moves: a centre the program wrote stays as it is, unrounded.
bool take_typed_centre()
{
    if (!(field_typed(beam_x_textField) || field_typed(beam_y_textField)) || !take_beam_fields()) return false;
    if (beam_in_pixels) pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    return true;
}

bool take_typed_geometry()
{
    bool changed = take_typed(wavelength_textField, geometry_quantity::wavelength, &xray_wavelength, 0.01);
    // The |= runs each call, where || would skip the later fields once one had changed.
    changed |= take_typed(distance_textField, geometry_quantity::distance, &detector_distance, 0.01);
    changed |= take_typed(pixelsize_textField, geometry_quantity::pixel_size, &pixelsize, 0.001);
    changed |= take_typed(theta_textField, geometry_quantity::twotheta, &detector_twotheta, 0.01);
    return changed;
}

}  // namespace

void take_typed_settings()
{
    take_typed_geometry();
    take_typed_centre();
}

void s_leave_win_func(Widget, XtPointer, XEvent*, Boolean*)
{
    if (debug) trace("Called s_leave_win_func.\n");
    const bool changed = take_typed_geometry();
    // A taken centre redraws through redraw_beam_change and ends here, so the ring check below
    // runs only without one.
    if (take_typed_centre()) {
        redraw_beam_change();
        return;
    }
    if (changed && image_loaded && ring_mode) redisplay_main_image();
}
