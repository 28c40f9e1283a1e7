// The Line window: a dialog with one drawing area showing a histogram or a
// profile, its expose callback, and the histogram entries the other windows call.
#include "ui/views/line_window.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>

#include <cstdio>
#include <vector>

#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "display/contrast.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/widget_args.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

// Works from the outside in, because each widget needs its parent: shell, bulletin board, drawing
// area. The converters are registered before any resource is set, as colours are given by name.
// The board, not the shell, is returned.
Widget create_line_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget shell = create_dialog_shell(parent, "qelmLine", "Qelm Line", 24, 96, 1203, 453);
    widget_args a;
    begin_args(a, shell);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put_view_board(a, 1227, 2019, 1203, 453);
    lineWindow = make_widget(XmCreateBulletinBoard, shell, "lineWindow", a, false);
    // Takes the address of the global, not the widget itself, so lineWindow must remain the
    // variable that holds this dialog.
    register_busy_dialog(&lineWindow);
    begin_args(a, lineWindow);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNx, 0), put(a, XmNy, 0), put(a, XmNwidth, 1200), put(a, XmNheight, 450);
    line_drawingArea = make_widget(XmCreateDrawingArea, lineWindow, "line_drawingArea", a, true);
    XtAddCallback(line_drawingArea, XmNexposeCallback, line_dA_exposeCallback, nullptr);
    return lineWindow;
}

void redraw_line_profile(int position)
{
    // Uses the current sample and plot mode, so the plot keeps its settings. An rb_mode without a
    // profile view, such as 2, only warns and draws nothing.
    switch (rb_mode) {
    case 4: draw_line_profile(linewidth, line_sample, plotmode, position, position, position, position); break;
    case 0:
    case 1: draw_circle_profile(line_sample, plotmode, position, position, position); break;
    case 3: draw_radial_profile(line_sample, plotmode, position, position, position); break;
    default: report_warning("Bad rb_mode: %d\n", rb_mode);
    }
}

void line_dA_exposeCallback(Widget, XtPointer, XtPointer)
{
    // Any source other than 2 or 3 is drawn as a histogram.
    if (plot_source == 2 || plot_source == 3)
        redraw_line_profile(-2000);
    else
        draw_histogram(display, line_win, line_gc, line_font, current_histogram, -1, -1, -1, -1000);
}

void draw_line_histogram(int bin_count)
{
    // Both picks are -1, so a new bin count replots without choosing contrast limits.
    draw_histogram(display, line_win, line_gc, line_font, current_histogram, bin_count, -1, -1, -1000);
}

void plot_magnify_histogram()
{
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // The tests run left to right: the image must exist before the region is asked for, and w and
    // h are meaningful only once magnified_region has succeeded.
    if (!main_image.Idata || !magnified_region(&x0, &y0, &w, &h) || w < 1 || h < 1) return;
    // Scratch space for the region's pixels, freed on return. Widening before the product keeps a
    // large region from overflowing int.
    std::vector<int32_t> region(size_t(w) * size_t(h));
    int bins = count_magnify_histogram(main_image.Idata, image_nx, image_ny, x0, y0, w, h, region.data());
    // With no bins counted, the plot already in the window stays.
    if (bins > 0) draw_line_histogram(bins);
}

// A profile or the whole image's histogram in the Line window is left alone.
void refresh_magnify_histogram()
{
    if (plot_source == 1) plot_magnify_histogram();
}
