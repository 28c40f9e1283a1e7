// Image window state of X types: the seam through which the ring routines
// reach Xlib, so that tests can put a recorder in its place.
#pragma once
#include <X11/Xlib.h>

#include "display/xstate.h"

// The Xlib calls the ring routines make, with Xlib's own signatures.
struct ring_x_seam {
    int (*draw_arc)(Display*, Drawable, GC, int x, int y, unsigned width, unsigned height, int angle1, int angle2);
    int (*draw_arcs)(Display*, Drawable, GC, XArc* arcs, int count);
    int (*draw_lines)(Display*, Drawable, GC, XPoint* points, int count, int mode);
    int (*change_gc)(Display*, GC, unsigned long mask, XGCValues* values);
    int (*set_dashes)(Display*, GC, int offset, const char* dashes, int count);
    int (*set_foreground)(Display*, GC, unsigned long pixel);
    int (*set_background)(Display*, GC, unsigned long pixel);
    int (*text_extents)(XFontStruct*, const char* text, int length, int* direction, int* ascent, int* descent,
                        XCharStruct* overall);
    void (*draw_text)(Display*, Drawable, GC, int x, int y, const char* text, int length, glyph_pixmap* table,
                      XFontStruct* font, int mode);
};
extern ring_x_seam ring_x;  // the Xlib calls of the ring routines; Xlib's own unless a test replaces them

// Gives ring_x back its X calls.
void reset_image_xstate();
