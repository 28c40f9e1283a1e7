// The Line window's histogram plot, X side.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

// Plots bins of hist (number -1: the previous range and scale) into window;
// cursor_a, cursor_b are x positions of contrast cursors (-1 none); mode
// -1000 redraws all, 1234 only keeps the scale. Nothing when an argument is null.
void draw_histogram(Display* d, Window window, GC gc, XFontStruct* font, int32_t* hist, int bins, int cursor_a,
                    int cursor_b, int mode);
