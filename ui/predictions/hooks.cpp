#include "ui/predictions/hooks.h"

#include <cmath>

#include "core/float_to_int.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "display/display.h"
#include "display/readout.h"
#include "ui/image/beam_center.h"
#include "ui/predictions/overlay_x.h"
#include "ui/predictions/predictions_window.h"
#include "ui/settings/state.h"
#include "ui/support/text_fields.h"
#include "ui/views/views.h"

namespace {

// A fresh list over the shown picture, and what lies on it refreshed:
// beam-centre cross, pointer readout, Magnify window.
void draw_loaded_predictions()
{
    draw_predictions(-1);
    draw_beam_center(1);
    draw_pixel_readout(0, 0, 0, 0.0, -1.0);
    draw_magnify(-1000, -1000, 0, 0, 1);
}

// One beam coordinate as the Settings window shows it: whole pixels or millimetres.
void show_beam_coordinate(Widget field, double px, double mm)
{
    if (beam_in_pixels) set_text_int(field, truncate_to_int(std::round(px)));
    else set_text_float2(field, mm);
}

void show_trailer_field(trailer_field field)
{
    switch (field) {
    case trailer_field::wavelength: set_text_fixed(wavelength_textField, xray_wavelength, 6); break;
    case trailer_field::distance: set_text_number(distance_textField, detector_distance); break;
    case trailer_field::beam_x: show_beam_coordinate(beam_x_textField, beam_x_px, beam_x_mm); break;
    case trailer_field::beam_y: show_beam_coordinate(beam_y_textField, beam_y_px, beam_y_mm); break;
    }
}

}  // namespace

void install_prediction_hooks()
{
    hooks.redisplay_picture = redisplay_main_image;
    hooks.draw_loaded_predictions = draw_loaded_predictions;
    hooks.set_show_predictions_toggle = set_show_predictions_toggle;
    hooks.show_trailer_field = show_trailer_field;
}
