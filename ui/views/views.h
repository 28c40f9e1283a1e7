// Magnify and Line window entries used after a load.
#pragma once
#include <cstdint>

#include "ui/support/text_fields.h"  // Widget

// 1 while the Magnify window is shown (managed).
int magnify_window_shown();

// 1 while the Statistics window is shown (managed).
int statistics_window_shown();

// Fills the Statistics window for image pixel (x, y) of data (nx x ny):
// centre of mass about it in user pixels and millimetres, and the average,
// deviation and extremes of the box about it. -1000 for a coordinate stands
// for the last point. With print set, prints to standard output the step from
// the centre of mass of the previous printing call.
void update_statistics(const int32_t* data, int x, int y, int print);

// The size in a Statistics box field (cmass_box_x, cmass_box_y): its number
// (truncated; 0 or less asks for the magnified region's size), or the start-up
// 11 while the window (and so the field) does not exist. A text that is no
// int is refused with a message and the size the field last gave stays
// (stat_box_width, stat_box_height), shown in the field again.
int statistics_box_field(Widget field);

// The centre of mass (cx, cy) of data (nx x ny) about image pixel (x, y), in
// the box of the Statistics box fields, or the magnified region's size when
// those give none.
void statistics_centre_of_mass(const int32_t* data, int x, int y, double* cx, double* cy);

// The magnified region in image pixels: top-left (x0, y0), w x h; 0 while the
// Magnify window shows none.
int magnified_region(int* x0, int* y0, int* w, int* h);

// 1 while the Line window is shown (managed).
int line_window_shown();

// Redraws the Magnify window; (-1000, -1000) keeps the current region.
void draw_magnify(int x, int y, int a, int b, int c);
// draw_magnify about fractional image-window position (fx, fy), the region's
// centre pixel rint((fx - image_xoff) / scale_factor) even below scale 1.
void draw_magnify_at(double fx, double fy, int label_now);

// Something other than the Pixels picture and its labels went into the
// Magnify pixmap (or the pixmap is new): the next redraw puts the picture.
void magnify_pixmap_overdrawn();

// Redraws the 3-D view of the current region after a turn, pan or zoom.
void draw_mesh();

// Raises the Line window and draws current_histogram over bin_count bins with
// the window's display, drawable, GC and font (draw_histogram with -1, -1, -1000).
void draw_line_histogram(int bin_count);

// Recounts and redraws the Line window's histogram of the magnified region,
// only while the Line window shows it (plot_source 1).
void refresh_magnify_histogram();
