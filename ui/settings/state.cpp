#include "ui/settings/state.h"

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

written_field written_fields[written_field_count] = {
    {&distance_textField, ""}, {&pixelsize_textField, ""}, {&wavelength_textField, ""},
    {&theta_textField, ""},    {&beam_x_textField, ""},    {&beam_y_textField, ""},
};
small_spots_memory saved_smooth_mode = {0, 0};
XtIntervalId beam_repeat_timer = 0;

void reset_settings_window_state()
{
    distance_textField = nullptr;
    wavelength_textField = nullptr;
    pixelsize_textField = nullptr;
    theta_textField = nullptr;
    twotheta_horiz_toggleButton = nullptr;
    twotheta_vert_toggleButton = nullptr;
    beam_x_textField = nullptr;
    beam_y_textField = nullptr;
    weakdatatoggleButton = nullptr;
    smallspotstoggleButton = nullptr;
    fixsettingstoggleButton = nullptr;
    fixsettingstoggleButton1 = nullptr;
    fixsettingstoggleButton2 = nullptr;
    fixsettingstoggleButton3 = nullptr;
    fixsettingstoggleButton4 = nullptr;
    fixsettingstoggleButton5 = nullptr;
    toggle_beam_center_mm = nullptr;
    toggle_beam_center_pixels = nullptr;
    infoWindow = nullptr;
    ScrolledinfoWindow = nullptr;
    infotext = nullptr;
    infolist = nullptr;
    settingWindow = nullptr;
    for (written_field& f : written_fields) f.text.clear();
    saved_smooth_mode = small_spots_memory{0, 0};
    beam_repeat_timer = 0;
}
