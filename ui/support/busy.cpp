#include "ui/support/busy.h"
#include "ui/support/busy_x.h"

#include <Xm/TextF.h>

#include "ui/background/state.h"
#include "core/settings.h"
#include "display/xstate.h"
#include "ui/save/state.h"
#include "ui/control/state.h"
#include "ui/load/state.h"
#include "ui/predictions/state.h"
#include "ui/properties/state.h"
#include "ui/settings/state.h"
#include "ui/views/state.h"

namespace {

// The dialogs that show the busy cursor while they are open.
Widget* const busy_dialogs[] = {&lineWindow, &predWindow, &fc_dialog, &propertyWindow,
                                &settingWindow, &saveWindow, &backgroundWindow};

Window window_of(Widget w) { return w && XtIsRealized(w) ? XtWindow(w) : 0; }

void set_field(Widget field, const char* text)
{
    if (field) XmTextFieldSetString(field, const_cast<char*>(text));
}

void define_on(Window w, Cursor c)
{
    if (w && c) XDefineCursor(display, w, c);
}

void undefine_on(Window w)
{
    if (w) XUndefineCursor(display, w);
}

}  // namespace

void set_busy(Widget field, int on)
{
    if (movie_forward || movie_reverse) return;
    if (on)
        show_busy(field);
    else
        clear_busy(field);
}

void show_busy(Widget field)
{
    set_field(field, "Working...");
    if (!display) return;
    define_on(image_win, busy_cursor);
    define_on(magnify_win, busy_cursor);
    define_on(window_of(controlWindow), busy_cursor);
    for (Widget* w : busy_dialogs)
        if (*w && XtIsManaged(*w)) define_on(window_of(*w), busy_cursor);
    XFlush(display);
}

void clear_busy(Widget field)
{
    set_field(field, "");
    if (!display) return;
    define_on(image_win, crosshair_cursor);
    define_on(magnify_win, crosshair_cursor);
    undefine_on(window_of(controlWindow));
    for (Widget* w : busy_dialogs)
        if (*w && XtIsManaged(*w)) undefine_on(window_of(*w));
    XFlush(display);
}

void send_net_active_window(Display* d, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // the request comes from a pager; no timestamp, no current window
    XSendEvent(d, RootWindow(d, screen_number), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void show_window(Widget widget)
{
    if (!widget) return;
    if (!XtIsManaged(widget)) XtManageChild(widget);
    Widget shell = XtParent(widget);
    Window w = window_of(shell);
    if (!w) return;
    Display* d = XtDisplay(widget);
    XMapRaised(d, w);
    send_net_active_window(d, w);
}

void hide_window(Widget widget)
{
    if (widget) XtUnmanageChild(widget);
}

void show_busy() { show_busy(qelmworking_text); }
void clear_busy() { clear_busy(qelmworking_text); }
