/*
 * Defines the values that the Magnify, Line and Statistics windows share, each with its start
 * value, and keeps one snapshot of them for going back to the start. The variables are plain
 * globals that the windows' code reads and writes directly, so no call here guards or announces a
 * change. The snapshot is built from the variables before the program's own work alters them, and
 * the reset goes through it alone.
 */
#include "ui/views/state.h"

#include "core/start_values.h"

Widget cmass_box_x = nullptr;
Widget cmass_box_y = nullptr;
// Equal to start_box in statistics.cpp, which statistics_box_field returns while its field is
// null; change them together, or the size would differ before and after the window is built.
int stat_box_width = 11;
int stat_box_height = 11;
Widget cmass_x_pixels = nullptr;
Widget cmass_y_pixels = nullptr;
Widget cmass_x_mm = nullptr;
Widget cmass_y_mm = nullptr;
Widget stat_avg = nullptr;
Widget stat_sdev = nullptr;
Widget stat_min = nullptr;
Widget stat_max = nullptr;
Widget magnify_drawingArea = nullptr;
Widget line_drawingArea = nullptr;
int mag_width = 0;
int mag_height = 0;
int mag_region_w = 1;
int mag_region_h = 1;
int mag_xc = 0;
int mag_yc = 0;
int mag_cell_chars = 0;
int mag_font_width = 0;
int mag_font_ascent = 0;
int mag_value_cols = 0;
int mag_value_rows = 0;
int mag_value_xmargin = 0;
int mag_value_ymargin = 0;
int line_win_width = 0;
int line_win_height = 0;
int plot_readout_on = 0;
int plot_drag_y0 = -9999;
int plot_drag_y = 0;
int plot_x0 = 0;
double plot_xscale = 1.0;
int plot_cursor_bin = 0;
int plot_cursor_set = 0;
int plot_redraw_from = 0;
int plot_redraw_to = 0;

Widget magnifyWindow = nullptr;

Widget lineWindow = nullptr;

int gl_lighting = 0;
int gl_smooth = 0;
double gl_pan_x = 0.0;
double gl_pan_y = 0.0;
int mag_circle_x = 0;
int mag_circle_y = 0;
int mag_radius = 0;
int mag_press_x = 0;
int mag_press_y = 0;
int magnify_mode = 3;
int adaptive_cells = 1;
int magnification = 8;
int plot_source = 2;
int linewidth = 1;
int line_sample = 1;
int lineinterp = 0;
int plotmode = 2;
int rb_mode = 4;

namespace {
// The reset reaches a variable through this list, so a new one defined above must be added here as
// well or it keeps its last value. The object stands below the variables because it takes their
// start values.
const start_snapshot starts(cmass_box_x, cmass_box_y, stat_box_width, stat_box_height, cmass_x_pixels, cmass_y_pixels, cmass_x_mm, cmass_y_mm,
                            stat_avg, stat_sdev, stat_min, stat_max, magnify_drawingArea, line_drawingArea, mag_width,
                            mag_height, mag_region_w, mag_region_h, mag_xc, mag_yc, mag_cell_chars, mag_font_width,
                            mag_font_ascent, mag_value_cols, mag_value_rows, mag_value_xmargin, mag_value_ymargin,
                            line_win_width, line_win_height, plot_readout_on, plot_drag_y0, plot_drag_y, plot_x0,
                            plot_xscale, plot_cursor_bin, plot_cursor_set, plot_redraw_from, plot_redraw_to,
                            magnifyWindow, lineWindow, gl_lighting, gl_smooth, gl_pan_x, gl_pan_y, mag_circle_x,
                            mag_circle_y, mag_radius, mag_press_x, mag_press_y, magnify_mode, adaptive_cells,
                            magnification, plot_source, linewidth, line_sample, lineinterp, plotmode, rb_mode);
}  // namespace

// The widget pointers are in the snapshot too, so they go back to null, which the code elsewhere
// reads as "not built".
void reset_views_state()
{
    starts.restore();
}
