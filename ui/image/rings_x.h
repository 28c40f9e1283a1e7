// The X side of the resolution rings: the drawing routines of the rings that
// are not plain circles. Every ring routine reaches Xlib through ring_x
// (ui/image/xstate.h).
#pragma once
#include <X11/Xlib.h>

#include "ui/image/xstate.h"

// The ring of resolution d whose bounding box is (x, y, width, height)
// window pixels: one arc when the box lies inside the displayed picture,
// else its visible parts in one XDrawArcs. Widths above 65535 become 65535.
void draw_clipped_ring_arc(double d, Display* display, Drawable drawable, GC gc, int x, int y, unsigned width,
                           unsigned height, int angle1, int angle2);

// The ring of resolution d traced from the beam centre, as polylines cut at
// the image's edges, on image_drawable with image_gc.
void draw_traced_ring(double d);
