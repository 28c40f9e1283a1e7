// Magnify, Line and Statistics window state read by the windows' side of a
// load (ui/hooks.cpp), the start-up and the image window; written only by
// these windows' builders and callbacks. Sizes are 0 until the windows are
// sized.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget cmass_box_x;          // Statistics box width field (pixels); null until built
extern Widget cmass_box_y;          // Statistics box height field (pixels); null until built
extern int stat_box_width;          // Statistics box width the field last gave, pixels (11 at start); a refused text shows it again
extern int stat_box_height;         // the same for the height field
extern Widget cmass_x_pixels;       // Statistics centre of mass x, user pixels; null until built
extern Widget cmass_y_pixels;       // Statistics centre of mass y, user pixels; null until built
extern Widget cmass_x_mm;           // Statistics centre of mass x, user mm; null until built
extern Widget cmass_y_mm;           // Statistics centre of mass y, user mm; null until built
extern Widget stat_avg;             // Statistics box average; null until built
extern Widget stat_sdev;            // Statistics box standard deviation; null until built
extern Widget stat_min;             // Statistics box minimum; null until built
extern Widget stat_max;             // Statistics box maximum; null until built
extern Widget magnify_drawingArea;  // drawing area of the Magnify window; null until built
extern Widget line_drawingArea;     // drawing area of the Line window; null until built
extern int mag_width;               // Magnify drawing area width, pixels
extern int mag_height;              // Magnify drawing area height, pixels
extern int mag_region_w;            // magnify box width, image-window pixels (start-up: the region's columns)
extern int mag_region_h;            // magnify box height, image-window pixels (start-up: the region's rows)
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
extern int plot_drag_y;             // current row of that drag, Line-window pixels
extern int plot_x0;                 // left margin of the last histogram plot, Line-window pixels
extern double plot_xscale;          // Line-window pixels per bin of the last histogram plot
extern int plot_cursor_bin;         // histogram cursor, bins from the plot's first bin
extern int plot_cursor_set;         // 1 once the histogram cursor has been placed
extern int plot_redraw_from;        // first bin offset of a partial redraw; 0 with plot_redraw_to = whole plot
extern int plot_redraw_to;          // last bin offset of a partial redraw (keyboard cursor moves)

extern Widget magnifyWindow;      // top widget of the Magnify window; null = not built (never shown)

extern Widget lineWindow;         // top widget of the Line window

// The windows' choices (start values here: no option changes them).
extern int gl_lighting;        // 3-D view lighting on
extern int gl_smooth;          // 3-D view smooth shading on
extern double gl_pan_x;        // 3-D view pan across, view units
extern double gl_pan_y;        // 3-D view pan up, view units
extern int mag_circle_x;       // Magnify circle tool centre, Magnify-window pixels
extern int mag_circle_y;
extern int mag_radius;         // Magnify circle tool radius, Magnify-window pixels
extern int mag_press_x;        // where Button 1 went down in the Magnify window
extern int mag_press_y;
extern int magnify_mode;       // Magnify window view: 2 values, 3 pixels, 4 3-D
extern int adaptive_cells;     // 1 sizes the values view's cells to their text
extern int magnification;      // Magnify window's enlargement, 1 to 128
extern int plot_source;        // what the Line window plots: 0 image histogram, 1 region histogram, 2/3 profiles
extern int linewidth;          // profile thickness, image pixels, at least 1
extern int line_sample;        // profile oversampling: 1, 2, 4 or 8
extern int lineinterp;         // 1 interpolates profile samples
extern int plotmode;           // profile plot mode
extern int rb_mode;            // rubber-band tool: 0/1 circles, 3 radial average, 4 line

// Writes the start values of the Magnify, Line and 3-D views' state above.
void reset_views_state();
