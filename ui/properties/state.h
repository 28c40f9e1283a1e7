// Properties window state: its widgets that other code reaches, and the values
// private to its callbacks. The settings its controls change live with their
// readers (core/display_settings.h, ui/views/state.h).
#pragma once
#include "ui/support/text_fields.h"

extern Widget propertyWindow;       // top board of the Properties window; null until built
extern Widget ovf_textField;        // overload threshold field; null until built
extern Widget unf_textField;        // underload threshold field; null until built
extern Widget lw_textField;         // profile thickness field; null until built
extern Widget showovftoggleButton;  // "Show Pixels >" toggle; null until built
extern Widget showunftoggleButton;  // "Show Pixels <" toggle; null until built

extern int prev_linewidth;    // thickness at the last thickness apply that did something; -1 none yet
extern int prev_plot_source;  // plot_source at that apply; -1 none yet
extern int prev_ovf_value;    // overload last applied or written into its field; -9999 none yet
extern int prev_unf_value;    // underload last applied or written into its field; -9999 none yet

extern double anchor_saved_ring;     // ring_list[0] kept while the anchor ring is shown, Angstrom
extern int anchor_saved_ring_count;  // ring_count kept while the anchor ring is shown
extern int anchor_saved_user_rings;  // user_rings kept while the anchor ring is shown

// Writes the start values of the Properties window's state above.
void reset_properties_state();
