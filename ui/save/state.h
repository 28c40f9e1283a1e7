// Save window state: its widgets and the window choice Apply reads. The
// format choice, which the socket's save reads too, is in output/state.h.
#pragma once
#include "ui/support/text_fields.h"

extern Widget savefile_textField;  // Save window's file-name field (start text "file.ps"); null until built
extern Widget savedir_textField;           // Save window directory field; null until built

extern Widget saveWindow;         // top widget of the Save window
extern Widget toggle_saveascii;   // Save window's Ascii format toggle; null until built
extern Widget toggle_savebinary;  // Save window's Binary format toggle (Image only); null until built
extern Widget toggle_saveps;      // Save window's Postscript format toggle; null until built
extern Widget toggle_savetiff;    // Save window's Tiff format toggle; null until built
extern Widget toggle_savejpeg;    // Save window's Jpeg format toggle; null until built

extern int save_source;     // Save window's source choice (0 the image; start value here: no option changes it)

// Writes the start values of the Save window's state above.
void reset_save_window_state();
