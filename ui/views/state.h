// Magnify, Line and Statistics window state (what the Line window plots is a setting).
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget cmass_box_x;                 // Statistics box width field (pixels); null until built
extern Widget cmass_box_y;                 // Statistics box height field (pixels); null until built
extern Widget magnify_drawingArea;         // drawing area of the Magnify window; null until built
extern Widget line_drawingArea;            // drawing area of the Line window; null until built
extern int mag_width;                      // Magnify drawing area width, pixels
extern int mag_height;                     // Magnify drawing area height, pixels
extern int mag_region_w;                   // image pixels across the Magnify window (odd)
extern int mag_region_h;                   // image pixels down the Magnify window (odd)
extern int line_win_width;                 // Line drawing area width, pixels
extern int line_win_height;                // Line drawing area height, pixels
extern int plot_readout_on;                // 1 while the Line window shows the pointer readout
extern int plot_drag_y0;                   // start row of a drag in the Line window; -9999 = none
extern int mag_font_ascent;                // ascent of the Magnify font, pixels
extern int mag_font_width;                 // widest character of the Magnify font, pixels
