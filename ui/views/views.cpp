#include "ui/views/views.h"

// The Magnify and Line windows arrive with the views; until then they are never
// shown and there is nothing to draw.
int magnify_window_shown() { return 0; }
void draw_magnify(int, int, int, int, int) {}
void draw_line_histogram(int) {}
void refresh_magnify_histogram() {}
