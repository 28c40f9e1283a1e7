// Save window state: the fields the loader reads and writes. The output
// settings ("-sa_crop", "-jpeg_scale", ...) are option settings in core/settings.h.
#pragma once
#include "core/settings.h"
#include "ui/support/text_fields.h"

extern Widget savefile_textField;  // Save window's file-name field (start text "file.ps"); null until built
extern Widget savedir_textField;           // Save window directory field; null until built

extern Widget saveWindow;         // top widget of the Save window
extern Widget toggle_saveascii;   // Save window's Ascii format toggle; null until built
extern Widget toggle_savebinary;  // Save window's Binary format toggle (Image only); null until built
extern Widget toggle_saveps;      // Save window's Postscript format toggle; null until built
extern Widget toggle_savetiff;    // Save window's Tiff format toggle; null until built
extern Widget toggle_savejpeg;    // Save window's Jpeg format toggle; null until built

// The windows' choices (start values here: no option changes them).
extern int save_format;     // Save window's format choice
extern int save_source;     // Save window's source choice (0 the image)
