/*
 * Turns pointer, key and resize events of the Line window into redraws, branching first on whether
 * a histogram or a profile is plotted. On a histogram, buttons 1 and 3 pass the pointer's x as the
 * lower or upper pick, and their release carries the new contrast to the picture. Button 2 drags
 * vertically from plot_drag_y0, where -9999 means no drag. A press turns plot_readout_on off and a
 * histogram release turns it on again, so plain motion moves the cursor only between presses.
 */
#include "ui/views/line_handlers.h"

#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/display.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/line_window.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {
bool histogram_shown() { return plot_source == 0 || plot_source == 1; }

void plot(int min_x, int max_x, int mode)
{
    // The bin count of -1 says that this call brings no new one; a -1 for min_x or max_x likewise
    // means no pick on that side.
    draw_histogram(display, line_win, line_gc, line_font, current_histogram, -1, min_x, max_x, mode);
}

// The histogram cursor under window x.
void set_cursor(int x)
{
    // Rounds to the nearest bin right of the origin: with plot_x0 50 and a scale of 2, x = 61
    // gives 10 / 2 + 0.5 = 5.5, so bin 5. A zero scale would divide by zero, hence bin 0.
    plot_cursor_bin = plot_xscale != 0.0 ? int((x - 1 - plot_x0) / plot_xscale + 0.5) : 0;
    plot_cursor_set = 1;
}

// The value under the pointer on a profile plot.
void profile_readout(int x, int y)
{
    // Plot mode 3 with a zero sample marks a readout at (x, y), where redraw_line_profile passes
    // the current plotmode and line_sample.
    switch (rb_mode) {
    case 4: draw_line_profile(0, 0, 3, x, y, 0, 0); break;
    case 0:
    case 1: draw_circle_profile(0, 3, x, y, 0); break;
    case 3: draw_radial_profile(0, 3, x, y, 0); break;
    default: report_warning("Bad rb_mode: %d\n", rb_mode);
    }
}

// A contrast pick on the histogram takes effect in the picture, the Magnify window and the fields.
void apply_pick()
{
    if (!image_loaded) return;
    redraw_image();
    draw_magnify(-1000, -1000, 0, 0, 1);
    // show_contrast_fields is a callback that may be unset, so it is tested before the call.
    if (show_contrast_fields) show_contrast_fields(contrast_min, contrast_max, std::llabs(contrast_max) > 100000);
}
}  // namespace

void l_buttonpress_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    const XButtonEvent& e = event->xbutton;
    bool hist = histogram_shown();
    switch (e.button) {
    case 1:
        if (!hist) return profile_readout(e.x, e.y);
        plot_readout_on = 0;
        return plot(e.x, -1, -1000);
    case 2:
        // Only the start is stored here; nothing is drawn until the pointer moves or the button is
        // released.
        plot_drag_y0 = e.y;
        plot_readout_on = 0;
        return;
    case 3:
        if (!hist) return;
        plot_readout_on = 0;
        return plot(-1, e.x, -1000);
    case 4:
    case 5: plot_readout_on = 0; return;
    default:
        plot_readout_on = 0;
        report_warning("Unknown button.\n");
    }
}

void l_buttonrelease_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    unsigned button = event->xbutton.button;
    if (!histogram_shown()) {
        // Button 1 only ended a readout, so a plain replot is enough; releasing another button
        // also ends the drag.
        if (button == 1) return redraw_line_profile(-2000);
        plot_drag_y0 = -9999;
        return redraw_line_profile(-1234);
    }
    // Cleared for whichever button is released, so button-2 motion is ignored until the next
    // press.
    plot_drag_y0 = -9999;
    if (button == 2) plot(-1, -1, 1234);
    plot_readout_on = 1;
    if (button == 1 || button == 3) apply_pick();
    if (button == 0 || button > 5) report_warning("Unknown button...\n");
}

void l_button1_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    const XMotionEvent& e = event->xmotion;
    if (!histogram_shown()) return profile_readout(e.x, e.y);
    // The cursor moves along with the pick, so it stays at the edge being dragged.
    set_cursor(e.x);
    plot(e.x, -1, 1000);
}

void l_button2_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (plot_drag_y0 == -9999) return;
    plot_drag_y = event->xmotion.y;
    if (histogram_shown())
        plot(-1, -1, -1000);
    else
        redraw_line_profile(-2000);
}

void l_button3_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!histogram_shown()) return;
    set_cursor(event->xmotion.x);
    plot(-1, event->xmotion.x, 1000);
}

void l_motion_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!histogram_shown() || plot_readout_on != 1) return;
    set_cursor(event->xmotion.x);
    plot(-1, -1, 1000);
}

// Left and Right step the cursor one bin, Up and Down move the pointer one
// pixel; only the bins about the cursor are redrawn.
void l_keypress_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!histogram_shown()) return;
    XKeyEvent& e = event->xkey;
    // Without a cursor yet, the keys start from the bin under the pointer.
    if (!plot_cursor_set) set_cursor(e.x);
    KeySym key = XLookupKeysym(&e, 0);
    int dy = 0;
    switch (key) {
    case XK_Left: plot_cursor_bin--; break;
    case XK_Right: plot_cursor_bin++; break;
    case XK_Up: dy = -1; break;
    case XK_Down: dy = 1; break;
    default:
        if (debug) trace("Bad Switch: %d\n", int(key));
    }
    // The inverse of set_cursor, whose 1-pixel offset returns in dx. With plot_x0 50 and a scale
    // of 2, bin 6 gives c = 62 and the pointer goes to 63, which set_cursor maps back to bin 6.
    int c = plot_x0 + int(std::nearbyint(plot_cursor_bin * plot_xscale));
    plot_readout_on = 0;
    int dx = c + 1 - e.x;
    if (dx != 0 || dy != 0) XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy);
    if (plot_xscale != 0.0) {
        // Two pixels either side of the cursor plus one bin: for c = 62 in the same example, bins
        // 4 to 8. The limits are reset to 0 after the plot so that they do not restrict later
        // ones.
        plot_redraw_from = int((c - plot_x0 - 2) / plot_xscale - 1);
        plot_redraw_to = int((c - plot_x0 + 2) / plot_xscale + 1);
    }
    plot(-1, -1, 1000);
    plot_redraw_from = plot_redraw_to = 0;
    plot_readout_on = 1;
    if (debug) trace("Called l_keypress_win_func.\n");
}

void lineWindow_resizeCallback(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (debug) trace("Called lineWindow_resizeCallback\n");
    if (event->type != ConfigureNotify || !lineWindow) return;
    Dimension w = 0, h = 0;
    XtVaGetValues(lineWindow, XtNwidth, &w, XtNheight, &h, nullptr);
    // Stored before the image test, so the recorded size and the drawing area follow the window
    // even while nothing is loaded.
    line_win_width = w, line_win_height = h;
    if (line_drawingArea) XtVaSetValues(line_drawingArea, XtNwidth, w, XtNheight, h, nullptr);
    if (!image_loaded) return;
    if (histogram_shown())
        plot(-1, -1, -1000);
    else
        redraw_line_profile(-2000);
}
