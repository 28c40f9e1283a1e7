/*
 * Turns the stored beam centre into field text; the beam variables and beam_in_pixels must be set
 * before the call.
 */
#include "ui/settings/geometry.h"

#include <cmath>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/scan_coords.h"
#include "ui/settings/state.h"

void show_beam_center_fields()
{
    if (beam_in_pixels) {
        double u = beam_x_px, v = beam_y_px;
        pixel_to_scan_px(beam_x_px, beam_y_px, &u, &v);
        // In the default rounding mode ties go to even: 100.5 shows 100, 101.5 shows 102.
        set_text_int(beam_x_textField, int(std::nearbyint(u)));
        set_text_int(beam_y_textField, int(std::nearbyint(v)));
    } else {
        set_text_float2(beam_x_textField, beam_x_mm);
        set_text_float2(beam_y_textField, beam_y_mm);
    }
}
