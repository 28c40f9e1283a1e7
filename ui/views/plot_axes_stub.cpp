// Placeholder until the plot axes arrive with the Line window: no labels.
#include "ui/views/plot_axes.h"

void draw_plot_axes(Window, GC, XFontStruct*, int, int, int, int, int) {}
