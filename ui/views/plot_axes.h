// Value labels of plots and of the Control window's colour bar.
#pragma once
#include <X11/Xlib.h>

// Draws the value labels of the range low..high along the height of the area
// (logarithmically spaced with log_scale); nothing when both values are 0.
void draw_plot_axes(Window window, GC gc, XFontStruct* font, int width, int height, int low, int high,
                    int log_scale);
