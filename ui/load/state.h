// The Load window's state: its widgets (null until built; written only by the
// Load window's builder), the listing's module state and the movie player's.
#pragma once
#include <string>

#include "ui/support/text_fields.h"

extern Widget fcdir_textField;    // Directory field; null until built
extern Widget fcfile_textField;   // File field; null until built
extern Widget allslabstoggleButton;        // "+Slabs" toggle; null until built
extern Widget Slab_label;                  // "Slab:" label; null until built
extern Widget fcslab_textField;            // Slab field; null until built
extern Widget Thick_label;                 // "Slabs:" label; null until built
extern Widget slabs_textField;             // Slabs (thickness) field; null until built
extern Widget slab_Up_arrowButton;         // next-slab arrow; null until built
extern Widget slab_Down_arrowButton;       // previous-slab arrow; null until built
extern int slab_widgets_hidden;            // 1 while the slab widgets are unmanaged (single-slab images)

extern Widget fc_dialog;          // top widget of the Load window
extern Widget fc_list;            // the file list; null until built
extern Widget fcpat_textField;    // Pattern field; null until built
extern Widget stride_textField;   // Stride field; null until built
extern Widget fcgroup_textField;  // Files (group size) field; null until built
extern Widget movie_pushButton;          // forward movie button; null until built
extern Widget movie_reverse_pushButton;  // reverse movie button; null until built

// Button pictures (X pixmap ids), made by the builder.
extern unsigned long movie_forward_pixmap;   // two right-pointing triangles, 66 x 66
extern unsigned long movie_reverse_pixmap;   // two left-pointing triangles, 66 x 66
extern unsigned long movie_stop_pixmap;      // the stop square, 66 x 66
extern unsigned long next_file_pixmap;       // right-pointing triangle, 81 x 81
extern unsigned long previous_file_pixmap;   // left-pointing triangle, 81 x 81

extern unsigned long movie_timer;  // the pending movie step's Xt timer id; 0 when none

// The listing (the listing core reads and writes these during one listing).
extern std::string list_directory;   // directory being listed, normalised
extern std::string list_pattern;     // expanded patterns separated by blanks; "*" when empty
extern int use_dtype;                // 1 while entry types of list_directory are trusted
extern std::string dtype_directory;  // directory for which use_dtype was worked out

// Writes the start values of the Load window's state above.
void reset_load_window_state();
