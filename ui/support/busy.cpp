#include "ui/support/busy.h"

#include <X11/Xatom.h>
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

namespace {

// The server's time now: a zero-length append to a property of window makes
// the server report the change with its time. The window's event mask is
// widened for that one event and put back.
Time server_time(Display* d, Window window)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a)) return CurrentTime;
    const Atom stamp = XInternAtom(d, "_QELM_TIME_STAMP", False);
    XSelectInput(d, window, a.your_event_mask | PropertyChangeMask);
    XChangeProperty(d, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    struct wanted {
        Window window;
        Atom atom;
    } w = {window, stamp};
    auto is_stamp = [](Display*, XEvent* e, XPointer p) -> Bool {
        const wanted* x = reinterpret_cast<const wanted*>(p);
        return e->type == PropertyNotify && e->xproperty.window == x->window && e->xproperty.atom == x->atom;
    };
    XEvent e;
    XIfEvent(d, &e, is_stamp, reinterpret_cast<XPointer>(&w));
    XSelectInput(d, window, a.your_event_mask);
    return e.xproperty.time;
}

// The time a raise is asked at: that of the last event handled (the click
// or key that asked for it), else, before any, the server's. Managers take
// time 0 for a fault of the client.
Time request_time(Display* d, Window window)
{
    const Time last = XtLastTimestampProcessed(d);
    return last != CurrentTime ? last : server_time(d, window);
}

}  // namespace

void send_net_active_window(Display* d, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // the request comes from a pager, with no current window
    event.xclient.data.l[1] = long(request_time(d, window));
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

// A dialog's shell pops down with its unmanaged child; a top-level shell
// (the image window's) does not, and would leave an empty frame: its
// window is withdrawn instead, and show_window maps it again.
void hide_window(Widget widget)
{
    if (!widget) return;
    Widget shell = XtParent(widget);
    if (shell && XtIsTopLevelShell(shell)) {
        if (XtIsRealized(shell)) XWithdrawWindow(XtDisplay(shell), XtWindow(shell), XScreenNumberOfScreen(XtScreen(shell)));
        return;
    }
    XtUnmanageChild(widget);
}

Widget find_shell(Widget w)
{
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

void show_busy() { show_busy(qelmworking_text); }
void clear_busy() { clear_busy(qelmworking_text); }
