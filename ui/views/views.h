// Magnify and Line window entries used after a load.
#pragma once
#include <cstdint>

// 1 while the Magnify window is shown (managed).
int magnify_window_shown();

// 1 while the Statistics window is shown (managed).
int statistics_window_shown();

// Refreshes the Statistics window for data at (x, y); (-1000, -1000) and mode 0
// after a load: the whole image, no point.
void update_statistics(const int32_t* data, int x, int y, int mode);

// 1 while the Line window is shown (managed).
int line_window_shown();

// Redraws the Magnify window; (-1000, -1000) keeps the current region.
void draw_magnify(int x, int y, int a, int b, int c);

// Raises the Line window and draws current_histogram over bin_count bins with
// the window's display, drawable, GC and font (draw_histogram with -1, -1, -1000).
void draw_line_histogram(int bin_count);

// Recounts and redraws the Line window's histogram of the magnified region.
void refresh_magnify_histogram();
