// Placeholders until the Line window's profile plots arrive: nothing is
// plotted.
#include "ui/views/profiles.h"

#include "ui/views/views.h"

void draw_circle_profile(int, int, double, double, double) {}
void draw_radial_profile(int, int, double, double, double) {}
void draw_line_profile(int, int, int, double, double, double, double) {}
void plot_magnify_histogram() { refresh_magnify_histogram(); }
