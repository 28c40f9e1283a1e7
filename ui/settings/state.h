// Settings window widgets that the windows' side of a load writes (through
// core's hooks); null until built. Written only by the Settings window's builder.
#pragma once
#include <X11/Intrinsic.h>

#include "ui/support/text_fields.h"

extern Widget distance_textField;          // distance field (mm); null until built
extern Widget wavelength_textField;        // wavelength field (Angstrom); null until built
extern Widget pixelsize_textField;         // pixel-size field (mm); null until built
extern Widget theta_textField;             // two-theta field (degrees); null until built
extern Widget twotheta_horiz_toggleButton; // two-theta axis "Horiz." toggle; null until built
extern Widget twotheta_vert_toggleButton;  // two-theta axis vertical toggle; null until built
extern Widget beam_x_textField;            // Beam X field; null until built
extern Widget beam_y_textField;            // Beam Y field; null until built
extern Widget weakdatatoggleButton;        // "Weak Data" switch; null until built
extern Widget smallspotstoggleButton;      // "Small Spots" switch; null until built
extern Widget fixsettingstoggleButton;     // "Fix Contrast" toggle; null until built
extern Widget fixsettingstoggleButton1;    // Fix toggle of the distance; null until built
extern Widget fixsettingstoggleButton2;    // Fix toggle of the pixel size; null until built
extern Widget fixsettingstoggleButton3;    // Fix toggle of the wavelength; null until built
extern Widget fixsettingstoggleButton4;    // Fix toggle of the beam centre; null until built
extern Widget fixsettingstoggleButton5;    // Fix toggle of two-theta; null until built
extern Widget toggle_beam_center_mm;       // beam centre in millimetres; null until built
extern Widget toggle_beam_center_pixels;   // beam centre in pixels; null until built
extern Widget infoWindow;                  // top widget of the Info window; null until built
extern Widget ScrolledinfoWindow;          // the Info window's text view; null until built
extern Widget infotext;                    // the Info window's header text; null until built
extern Widget infolist;                    // the Info window's HDF5 item list; null until built

extern Widget settingWindow;      // top widget of the Settings window

#include <string>
#include "ui/settings/rules.h"

// One geometry field's last text written by the program.
struct written_field {
    Widget* field;     // the field's handle
    std::string text;  // its text as the program last wrote it
};
constexpr int written_field_count = 6;
extern written_field written_fields[written_field_count]; // distance, pixel size, wavelength, angle, beam X, beam Y
extern small_spots_memory saved_smooth_mode;               // the mode that switching Small Spots off restores
extern XtIntervalId beam_repeat_timer;                     // pending arrow repeat; 0 when none

// Writes the start values of the Settings window's state above.
void reset_settings_window_state();
