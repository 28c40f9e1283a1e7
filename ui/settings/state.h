// Settings window widgets that the loaders write.
#pragma once
#include "ui/support/text_fields.h"

extern Widget distance_textField;          // distance field (mm); null until built
extern Widget wavelength_textField;        // wavelength field (Angstrom); null until built
extern Widget pixelsize_textField;         // pixel-size field (mm); null until built
extern Widget theta_textField;             // two-theta field (degrees); null until built
extern Widget twotheta_horiz_toggleButton; // two-theta axis "Horiz." toggle; null until built
extern Widget twotheta_vert_toggleButton;  // two-theta axis vertical toggle; null until built
