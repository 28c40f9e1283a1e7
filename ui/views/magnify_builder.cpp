// The Magnify window's widgets: a dialog shell holding a bulletin board with
// one drawing area, every size a multiple of 3 like the rest of the interface.
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>

#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/converters.h"
#include "ui/support/widget_args.h"
#include "ui/views/magnify_window.h"
#include "ui/views/state.h"

Widget create_magnify_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget shell = create_dialog_shell(parent, "qelmMagnify", "Qelm Magnify", 24, 96, 960, 960);
    widget_args a;
    begin_args(a, shell);
    put_colour(a, XmNforeground, "Black");
    put_view_board(a, 3768, 96, 960, 960);
    magnifyWindow = make_widget(XmCreateBulletinBoard, shell, "magnifyWindow", a, false);
    begin_args(a, magnifyWindow);
    put_colour(a, XmNbackground, "White");
    put(a, XmNx, 0), put(a, XmNy, 0), put(a, XmNwidth, 972), put(a, XmNheight, 960);
    magnify_drawingArea = make_widget(XmCreateDrawingArea, magnifyWindow, "magnify_drawingArea", a, true);
    XtAddCallback(magnify_drawingArea, XmNexposeCallback, magnify_dA_exposeCallback, nullptr);
    return magnifyWindow;
}
