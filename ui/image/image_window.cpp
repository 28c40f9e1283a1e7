#include "ui/image/image_window.h"

// XtResizeWidget: the toolkit's direct geometry call.
#include <X11/IntrinsicP.h>
#include <Xm/BulletinB.h>
#include <Xm/DrawingA.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/quit.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/window_start.h"
#include "display/display.h"
#include "display/display_x.h"
#include "display/icon.h"
#include "display/picture_buffers.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/image/beam_center.h"
#include "ui/image/image_window_x.h"
#include "ui/support/converters.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/resources.h"

namespace {

// Geometry values are three times their nominal size, as in every window builder.
constexpr int area_side = 5400;

}  // namespace

int image_window_args(Widget parent, Arg* args)
{
    int n = 0;
    add_visual_args(&n, args);
    add_colour_arg(parent, args, &n, XmNbackground, "White");
    add_colour_arg(parent, args, &n, XmNborderColor, "Black");
    add_colour_arg(parent, args, &n, XmNforeground, "Black");
    add_arg(args, &n, XmNshadowThickness, 3);
    add_arg(args, &n, XmNmarginWidth, 0);
    add_arg(args, &n, XmNmarginHeight, 0);
    add_arg(args, &n, XmNdefaultPosition, False);
    add_arg(args, &n, XmNresizePolicy, XmRESIZE_ANY);
    add_arg(args, &n, XmNnoResize, False);
    if (!no_default_win_pos) {
        // Near the screen's right edge, below a title bar; integer division truncates toward zero.
        add_arg(args, &n, XmNx, 3 * ((screen_width + win_pos_delta_x - 1824) / 3));
        add_arg(args, &n, XmNy, 3 * ((win_pos_delta_y + 95) / 3));
    }
    add_arg(args, &n, XmNwidth, area_side);
    add_arg(args, &n, XmNheight, area_side);
    apply_label_pixmaps(args, n);
    return n;
}

int image_drawing_area_args(Widget parent, Arg* args)
{
    int n = 0;
    add_visual_args(&n, args);
    add_arg(args, &n, XmNborderWidth, 0);
    add_colour_arg(parent, args, &n, XmNbackground, "White");
    add_colour_arg(parent, args, &n, XmNborderColor, "Black");
    add_arg(args, &n, XmNmarginWidth, 0);
    add_arg(args, &n, XmNmarginHeight, 0);
    add_arg(args, &n, XmNresizePolicy, XmRESIZE_ANY);
    add_arg(args, &n, XmNx, 0);
    add_arg(args, &n, XmNy, 0);
    add_arg(args, &n, XmNwidth, area_side);
    add_arg(args, &n, XmNheight, area_side);
    apply_label_pixmaps(args, n);
    return n;
}

Widget create_image_window(Widget shell)
{
    register_converters(XtWidgetToApplicationContext(shell));
    Arg args[image_window_arg_capacity];
    int n = image_window_args(shell, args);
    imageWindow = XmCreateBulletinBoard(shell, const_cast<char*>("imageWindow"), args, Cardinal(n));
    n = image_drawing_area_args(imageWindow, args);
    image_drawingArea = XmCreateDrawingArea(imageWindow, const_cast<char*>("image_drawingArea"), args, Cardinal(n));
    XtAddCallback(image_drawingArea, XmNdestroyCallback, image_dA_destroyCallback, nullptr);
    XtAddCallback(image_drawingArea, XmNresizeCallback, image_dA_resizeCallback, nullptr);
    XtAddCallback(image_drawingArea, XmNexposeCallback, image_dA_exposeCallback, nullptr);
    XtManageChild(image_drawingArea);
    return imageWindow;
}

// The picture's window going away means the program is over.
void image_dA_destroyCallback(Widget, XtPointer, XtPointer) { quit(0); }

void image_dA_resizeCallback(Widget, XtPointer, XtPointer)
{
    if (debug) trace("Called image_dA_resizeCallback\n");
}

void image_dA_exposeCallback(Widget, XtPointer, XtPointer) {}

namespace {

// Before the first image the window shows the lowest colour.
void show_empty_window()
{
    if (!display || !image_gc || !image_pixmap) return;
    XSetForeground(display, image_gc, color_table[0].pixel);
    XFillRectangle(display, image_pixmap, image_gc, 0, 0, unsigned(pixmap_width), unsigned(pixmap_height));
    XSetForeground(display, image_gc, black_pixel);
    if (image_win) XClearWindow(display, image_win);
}

}  // namespace

void imageWindow_resizeCallback(Widget w, XtPointer, XEvent* event, Boolean*)
{
    if (debug) trace("Called imageWindow_resizeCallback\n");
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    image_window_width = width;
    image_window_height = height;
    if (alloc_zoom_buffers(image_nx, image_ny, 1) < 0) print_message("qelm: not enough memory...");
    if (!create_image_pixmap()) image_drawable = image_win;
    if (readonly_colormap && image_loaded) scale_image_truecolor();
    if (!image_loaded) show_empty_window();
    // Only a real change of geometry redraws, and only once there is an image to show.
    if (event->type == ConfigureNotify && image_loaded)
        display_main_image();
}

void imageShell_mapCallback(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (event->type == UnmapNotify) {
        make_icon_pixmap();
        image_iconified = 1;
    } else if (event->type == MapNotify) {
        image_iconified = 0;
    }
}

void i_expose_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (event->type != Expose || event->xexpose.count != 0) return;
    // The server repaints from the background pixmap or the backing store by itself.
    if (!image_loaded || image_in_pixmap == 1 || backing_store == 1) return;
    redisplay_main_image();
    draw_beam_center(1);
}

void set_image_window_title(const char* title)
{
    if (!image_shell) return;
    XtVaSetValues(image_shell, XmNtitle, title, XmNiconName, title, nullptr);
}

void set_image_window_border(int width)
{
    if (!image_drawingArea) return;
    // Set directly, as its size is: the bulletin board would refuse a border
    // that makes the area outgrow it.
    Dimension w = 0, h = 0;
    XtVaGetValues(image_drawingArea, XmNwidth, &w, XmNheight, &h, nullptr);
    if (image_drawingArea->core.border_width == Dimension(width)) return;
    XtResizeWidget(image_drawingArea, w, h, Dimension(width));
    // The area's pixels moved by the border's width: what came into view is drawn.
    show_area_at(image_area_x, image_area_y);
}
