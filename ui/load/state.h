// Load window widgets that the windows' side of a load writes; null until
// built. Written only by the Load window's builder.
#pragma once
#include "ui/support/text_fields.h"

extern Widget fcdir_textField;    // Directory field; null until built
extern Widget fcfile_textField;   // File field; null until built
extern Widget allslabstoggleButton;        // "All Slabs" toggle; null until built
extern Widget Slab_label;                  // "Slab:" label; null until built
extern Widget fcslab_textField;            // Slab field; null until built
extern Widget Thick_label;                 // "Thick:" label; null until built
extern Widget slabs_textField;             // Slabs (thickness) field; null until built
extern Widget slab_Up_arrowButton;         // next-slab arrow; null until built
extern Widget slab_Down_arrowButton;       // previous-slab arrow; null until built
extern int slab_widgets_hidden;            // 1 while the slab widgets are unmanaged (single-slab images)

extern Widget fc_dialog;          // top widget of the Load window
