#include "ui/views/views.h"

// The Magnify and Line windows arrive with the views; until then they are never
// shown and there is nothing to draw.
void draw_line_histogram(int) {}
void refresh_magnify_histogram() {}
