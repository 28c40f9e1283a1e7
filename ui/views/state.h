// Magnify, Line and Statistics window state read by the loading core and the
// image window. (What the Line window plots, plot_source, is a setting: core/settings.h.)
#pragma once

// Magnify window geometry, written by the Magnify window; the coordinate
// conversions and the beam-centre cross read it. 0 until the window is sized.
extern int mag_width;          // Magnify drawing area width, pixels
extern int mag_height;         // Magnify drawing area height, pixels
extern int mag_xc;             // image column of the magnified region's centre pixel
extern int mag_yc;             // image row of the magnified region's centre pixel
extern int mag_cell_chars;     // Values view: characters per value cell
extern int mag_font_width;     // Values view: character width of the values font, pixels
extern int mag_font_ascent;    // Values view: ascent of the values font, pixels
extern int mag_value_cols;     // Values view: columns of the value grid
extern int mag_value_rows;     // Values view: rows of the value grid
extern int mag_value_xmargin;  // Values view: left margin of the grid, pixels
extern int mag_value_ymargin;  // Values view: top margin of the grid, pixels
