#include "ui/support/busy.h"

#include <Xm/TextF.h>

#include <algorithm>
#include <vector>

#include "core/series.h"
#include "display/xstate.h"
#include "ui/support/busy_x.h"
#include "ui/support/frames.h"

namespace {

// The registered windows' top-widget variables: the main windows show the
// busy cursor whenever realized, the dialogs only while open.
std::vector<Widget*> busy_windows, busy_dialogs;

void add_once(std::vector<Widget*>& list, Widget* top)
{
    if (top && std::find(list.begin(), list.end(), top) == list.end()) list.push_back(top);
}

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

void register_busy_window(Widget* top) { add_once(busy_windows, top); }
void register_busy_dialog(Widget* top) { add_once(busy_dialogs, top); }

void forget_busy_windows()
{
    busy_windows.clear();
    busy_dialogs.clear();
}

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
    for (Widget* w : busy_windows) define_on(window_of(*w), busy_cursor);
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
    for (Widget* w : busy_windows) undefine_on(window_of(*w));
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
    if (!XtIsManaged(widget)) {
        place_before_showing(widget);
        XtManageChild(widget);
    }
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

Widget find_shell(Widget w)
{
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

void show_busy() { show_busy(qelmworking_text); }
void clear_busy() { clear_busy(qelmworking_text); }
