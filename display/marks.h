// Marks drawn with Xlib over a picture or a plot, whichever window holds it:
// the beam centre's cross, a cross spot, the histogram's cursor.
#pragma once
#include <X11/Xlib.h>

// A plus sign of arms size long centred on (x, y): two lines below width 3,
// else the outline of arms width thick, in the gc's foreground.
void draw_cross(Display* d, Drawable drawable, GC gc, int x, int y, int size, int width);
