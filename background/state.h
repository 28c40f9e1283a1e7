// Background window widgets; null until built. Written only by its builder.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget bgfract_textField;           // fraction field (percent); null until built
extern Widget bgdir_textField;             // background directory field; null until built
extern Widget bgfile_textField;            // background file field; null until built
extern Widget bgfile_bulletinBoard;        // background file widgets; null until built
extern Widget bgfile_label;                // background file label; null until built

extern Widget backgroundWindow;   // top widget of the Background window
