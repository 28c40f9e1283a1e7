/*
 * Lets the user drag the colour ramp along the colour bar. A press copies the committed map
 * colorstretch into stretch_work and notes the row; each drag recomputes stretch_work from
 * colorstretch and shows the colours; the release commits stretch_work. Because a drag starts from
 * the committed map and not from the last drag, the steps do not add up. Wheel buttons do press
 * and drag in one event, ten rows either way.
 */
#include "ui/image/area_handlers.h"

#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/colors_x.h"
#include "display/display.h"
#include "display/ramps.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/state.h"
#include "ui/image/state.h"

namespace {
uint16_t channel(const double* ramp, int n, double w) { return uint16_t(std::nearbyint(interpolate_ramp(ramp, n, w))); }

// A stretch needs three colours and a bar of two rows at least.
bool can_stretch() { return ncolors >= 3 && color_height >= 2; }

void commit_stretch()
{
    if (!can_stretch()) return;
    int n = ncolors;
    // The two end colours are fixed: stretch_colour_bar leaves them out too.
    for (int i = 1; i < n - 1; i++) colorstretch[i] = stretch_work[i];
    colorstretch[0] = 0;
    colorstretch[n - 1] = n - 1;
}

// The stretch starts from the committed map, so a release without a drag commits nothing new.
void begin_stretch(int y)
{
    colorbar_press_y = y;
    for (int i = 0; i < ncolors && i < max_colors; i++) stretch_work[i] = colorstretch[i];
}
}  // namespace

void stretch_colour_bar(int y)
{
    if (!can_stretch()) return;
    int n = ncolors;
    double k = double(n - 1) / (color_height - 1);
    auto clamp = [n](double v) { return v < 1 ? 1.0 : v > n - 1 ? double(n - 1) : v; };
    // Rows count down from the top, colours up from the bottom: with 101 colours and 201 rows, row
    // 60 is colour 70, and the last row gives 0, raised to 1. The clamp also covers a pointer
    // dragged off the bar.
    double a = clamp((n - 1) - k * y), b = clamp((n - 1) - k * colorbar_press_y);
    for (int i = 1; i <= n - 2; i++) {
        double w = interpolate_ramp(colorstretch, n, stretch_index(n, a, b, i));
        stretch_work[i] = w;
        color_table[i].red = channel(ramp_red, n, w);
        color_table[i].green = channel(ramp_green, n, w);
        color_table[i].blue = channel(ramp_blue, n, w);
    }
    if (readonly_colormap) {
        // Cells of a read-only colour map cannot change under the picture, so it is drawn again
        // with the new colours.
        for (int i = 1; i <= n - 2; i++) store_color_truecolor(display, colormap, &color_table[i]);
        redraw_image();
        return;
    }
    if (debug) trace("XStoreColors21\n");
    store_color_table();
}

void c_buttonpress_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    const XButtonEvent& e = event->xbutton;
    switch (e.button) {
    case 1:
    case 3: return;  // the pop-up menu's own handler
    case 2: return begin_stretch(e.y);
    case 4:
        begin_stretch(e.y);
        return stretch_colour_bar(e.y - 10);
    case 5:
        begin_stretch(e.y);
        return stretch_colour_bar(e.y + 10);
    default: report_warning("Unknown button.\n");
    }
}

void c_buttonrelease_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    unsigned button = event->xbutton.button;
    if (button == 2 || button == 4 || button == 5) commit_stretch();
    else if (button == 0 || button > 5) report_warning("Unknown button...\n");
}

void c_button1_motion_func(Widget, XtPointer, XEvent*, Boolean*) {}

void c_button2_motion_func(Widget, XtPointer, XEvent* event, Boolean*) { stretch_colour_bar(event->xmotion.y); }

void c_button3_motion_func(Widget, XtPointer, XEvent*, Boolean*)
{
    if (debug) trace("Called c_button3_motion_func\n");
}
