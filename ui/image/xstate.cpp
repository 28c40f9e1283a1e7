/*
 * Fills the table of drawing calls with Xlib's functions and draw_glyph_text, and restores it
 * after a replacement.
 */
#include "ui/image/xstate.h"
#include "core/start_values.h"

#include "display/glyphs.h"

ring_x_seam ring_x = {XDrawArc,  XDrawArcs,      XDrawLines,     XChangeGC,      XSetDashes,
                      XSetForeground, XSetBackground, XTextExtents, draw_glyph_text};

namespace {
const start_snapshot starts(ring_x);
}  // namespace

void reset_image_xstate()
{
    starts.restore();
}
