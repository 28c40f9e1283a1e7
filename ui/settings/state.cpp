/*
 * Defines the widget handles and the small working state of the Settings and Info windows, and
 * keeps a copy of their start values. The copy is made during static initialisation, and
 * reset_settings_window_state writes it back. State added here has to be listed in the copy too,
 * or a reset leaves it alone.
 */
#include "ui/settings/state.h"

#include "core/start_values.h"

Widget distance_textField = nullptr;
Widget wavelength_textField = nullptr;
Widget pixelsize_textField = nullptr;
Widget theta_textField = nullptr;
Widget twotheta_horiz_toggleButton = nullptr;
Widget twotheta_vert_toggleButton = nullptr;
Widget beam_x_textField = nullptr;
Widget beam_y_textField = nullptr;
Widget weakdatatoggleButton = nullptr;
Widget smallspotstoggleButton = nullptr;
Widget fixsettingstoggleButton = nullptr;
Widget fixsettingstoggleButton1 = nullptr;
Widget fixsettingstoggleButton2 = nullptr;
Widget fixsettingstoggleButton3 = nullptr;
Widget fixsettingstoggleButton4 = nullptr;
Widget fixsettingstoggleButton5 = nullptr;
Widget toggle_beam_center_mm = nullptr;
Widget toggle_beam_center_pixels = nullptr;
Widget infoWindow = nullptr;
Widget ScrolledinfoWindow = nullptr;
Widget infotext = nullptr;
Widget infolist = nullptr;

Widget settingWindow = nullptr;

// Each row holds the handle's address, not its value, so it stays right when the builder fills the
// null handles later.
written_field written_fields[written_field_count] = {
    {&distance_textField, ""}, {&pixelsize_textField, ""}, {&wavelength_textField, ""},
    {&theta_textField, ""},    {&beam_x_textField, ""},    {&beam_y_textField, ""},
};
small_spots_memory saved_smooth_mode = {0, 0};
XtIntervalId beam_repeat_timer = 0;

namespace {
// Has to stay below the variables it copies: within one source file they are initialised in order
// of definition, and written_fields holds strings that must be constructed first.
const start_snapshot starts(distance_textField, wavelength_textField, pixelsize_textField, theta_textField,
                            twotheta_horiz_toggleButton, twotheta_vert_toggleButton, beam_x_textField,
                            beam_y_textField, weakdatatoggleButton, smallspotstoggleButton, fixsettingstoggleButton,
                            fixsettingstoggleButton1, fixsettingstoggleButton2, fixsettingstoggleButton3,
                            fixsettingstoggleButton4, fixsettingstoggleButton5, toggle_beam_center_mm,
                            toggle_beam_center_pixels, infoWindow, ScrolledinfoWindow, infotext, infolist,
                            settingWindow, written_fields, saved_smooth_mode, beam_repeat_timer);
}  // namespace

void reset_settings_window_state()
{
    starts.restore();
}
