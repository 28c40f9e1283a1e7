// Background window state: its widgets, the record Apply reads a background
// file into, the percentage in force and the limits of the kept copy.
// Widgets are written only by the window's builder.
#pragma once
#include "core/image.h"
#include "ui/support/text_fields.h"  // Widget

extern Widget bgfract_textField;           // fraction field (percent); null until built
extern Widget bgdir_textField;             // background directory field; null until built
extern Widget bgfile_textField;            // background file field; null until built
extern Widget bgfile_bulletinBoard;        // background file widgets; null until built
extern Widget bgfile_label;                // background file label; null until built
extern Widget bgmode_label;                // "Background Calculation" title; null until built
extern Widget bgmode_bulletinBoard;        // Local / Radial section; null until built
extern Widget toggle_bg_Local;             // set: Local calculation, unset: Radial; null until built
extern Widget toggle_bg_Global;            // "Radial"; kept opposite to toggle_bg_Local by its radio box
extern Widget sub_label;                   // "Source" title; null until built
extern Widget sub_bulletinBoard;           // File / Calculate section; null until built
extern Widget toggle_show_bg;              // "Display"; null until built
extern Widget toggle_div_spots;            // "Divide"; null until built
extern Widget toggle_show_spots;           // "Subtract"; null until built
extern Widget toggle_bg_File;              // " File" source; null until built
extern Widget toggle_bg_Auto;              // " Calculate" source; null until built

extern Widget backgroundWindow;   // top widget of the Background window

extern image_record background_image;  // receives a background file; its Idata is Apply's work array (null between Applies)

extern double bg_percentage;  // the percentage the last Apply took (100 at start); a refused field shows it again
// The validity limit (minval) in force when Apply took main_image.orig_idata,
// that is the one the load left: an estimate from the kept copy uses it, so
// that the corrections shown since (whose negative values lower minval) do
// not change what "Original" gives. Valid while orig_idata is not null.
extern int kept_minval;

// Writes the start values of the Background window's state above, freeing
// Apply's work array.
void reset_background_window_state();
