/*
 * Follows the Magnify window through a change of size. The handler reads the widget's new size,
 * grows the picture buffer and, once that has succeeded, takes over the size and remakes the
 * pixmap that serves both as window background and as drawing target. The redraw comes last
 * because it uses the new size, buffer and pixmap. With no image loaded the pixmap is filled with
 * one colour instead.
 */
#include "ui/views/magnify_resize.h"

#include <X11/IntrinsicP.h>
#include <X11/Xlib.h>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/image/beam_center.h"
#include "ui/views/magnify_state.h"
#include "ui/views/mesh.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

// Compares areas, not sides: a buffer sized for 400 x 300 also serves 300 x 400 or a smaller
// window, so shrinking allocates nothing. mag_buffer_area counts pixels, not bytes.
int grow_mag_buffer(int w, int h)
{
    const size_t area = size_t(w) * size_t(h);
    if (!mag_buffer.empty() && area <= mag_buffer_area) return 1;
    if (resize_mag_buffer(mag_buffer, area * size_t(bytes_per_pixel))) {
        mag_buffer_area = area;
        return 1;
    }
    if (mag_buffer.empty()) report_warning("qelm: magnify: Not enough memory...\n");
    else print_message("qelm: magnify: not enough memory...");
    return -1;
}

namespace {

// A new background pixmap (and tile) of the drawing area's size.
void remake_pixmap()
{
    if (magnify_pixmap) XFreePixmap(display, magnify_pixmap);
    magnify_pixmap = XCreatePixmap(display, magnify_win, unsigned(mag_width), unsigned(mag_height), unsigned(depth));
    XSetWindowAttributes a = {};
    a.background_pixmap = magnify_pixmap;
    a.backing_store = NotUseful;
    XChangeWindowAttributes(display, magnify_win, CWBackPixmap | CWBackingStore, &a);
    XSetTile(display, magnify_gc, magnify_pixmap);
    magnify_drawable = magnify_pixmap;
    // A new pixmap has undefined contents, so the record of the shown picture is dropped;
    // otherwise display_mag could find an equal picture recorded and send nothing.
    magnify_pixmap_overdrawn();
    // Resized directly: a geometry request would make the board grow round it again.
    Dimension border = 0;
    XtVaGetValues(magnify_drawingArea, XtNborderWidth, &border, nullptr);
    XtResizeWidget(magnify_drawingArea, Dimension(mag_width), Dimension(mag_height), border);
}

}  // namespace

void magnifyWindow_resizeCallback(Widget w, XtPointer, XEvent*, Boolean*)
{
    if (debug) trace("Called magnifyWindow_resizeCallback\n");
    if (!display || !magnify_win || !magnify_gc) return;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, nullptr);
    if (width == 0 || height == 0) return;
    const int old_w = mag_width, old_h = mag_height;
    // The buffer first: a failure leaves the old buffer, pixmap and size in force.
    if (grow_mag_buffer(width, height) < 0) {
        mag_width = old_w, mag_height = old_h;
        return;
    }
    if (width != old_w || height != old_h || !magnify_pixmap) {
        mag_width = width, mag_height = height;
        remake_pixmap();
    }
    XFlush(display);
    if (!image_loaded) {
        magnify_pixmap_overdrawn();
        XSetForeground(display, magnify_gc, color_table[0].pixel);
        XFillRectangle(display, magnify_pixmap, magnify_gc, 0, 0, unsigned(mag_width), unsigned(mag_height));
        XSetForeground(display, magnify_gc, black_pixel);
        XClearWindow(display, magnify_win);
        return;
    }
    // -1000 redraws the region where it was last placed, and does nothing if none was placed yet.
    draw_magnify(-1000, -1000, 0, 0, 1);
    if (!use_gl) {
        // Clearing repaints the window from its background pixmap, so the beam centre is drawn
        // afterwards.
        XClearWindow(display, magnify_win);
        draw_beam_center(0);
    }
    if (plot_source == 1) plot_magnify_histogram();
    if (magnify_mode == 4) draw_mesh();  // the 3-D view
}
