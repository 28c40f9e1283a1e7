// Magnify, Line and Statistics window state read by the loading core, the
// start-up and the image window. (What the Line window plots, plot_source, is
// a setting: core/settings.h.) Sizes are 0 until the windows are sized.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget cmass_box_x;          // Statistics box width field (pixels); null until built
extern Widget cmass_box_y;          // Statistics box height field (pixels); null until built
extern Widget magnify_drawingArea;  // drawing area of the Magnify window; null until built
extern Widget line_drawingArea;     // drawing area of the Line window; null until built
extern int mag_width;               // Magnify drawing area width, pixels
extern int mag_height;              // Magnify drawing area height, pixels
extern int mag_region_w;            // image pixels across the Magnify window (odd)
extern int mag_region_h;            // image pixels down the Magnify window (odd)
extern int mag_xc;                  // image column of the magnified region's centre pixel
extern int mag_yc;                  // image row of the magnified region's centre pixel
extern int mag_cell_chars;          // Values view: characters per value cell
extern int mag_font_width;          // widest character of the Magnify font, pixels
extern int mag_font_ascent;         // ascent of the Magnify font, pixels
extern int mag_value_cols;          // Values view: columns of the value grid
extern int mag_value_rows;          // Values view: rows of the value grid
extern int mag_value_xmargin;       // Values view: left margin of the grid, pixels
extern int mag_value_ymargin;       // Values view: top margin of the grid, pixels
extern int line_win_width;          // Line drawing area width, pixels
extern int line_win_height;         // Line drawing area height, pixels
extern int plot_readout_on;         // 1 while the Line window shows the pointer readout
extern int plot_drag_y0;            // start row of a drag in the Line window; -9999 = none

extern Widget magnifyWindow;      // top widget of the Magnify window; null = not built (never shown)

extern Widget lineWindow;         // top widget of the Line window
