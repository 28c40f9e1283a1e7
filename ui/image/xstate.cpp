#include "ui/image/xstate.h"

#include "display/glyphs.h"

ring_x_seam ring_x = {XDrawArc,  XDrawArcs,      XDrawLines,     XChangeGC,      XSetDashes,
                      XSetForeground, XSetBackground, XTextExtents, draw_glyph_text};
