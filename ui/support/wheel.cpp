#include "ui/support/wheel.h"

#include <X11/IntrinsicP.h>
#include <Xm/DrawingA.h>
#include <Xm/List.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>

#include <algorithm>
#include <cstring>

namespace {

// The toolkit's own dispatch of button events, which every other event keeps.
XtEventDispatchProc toolkit_press = nullptr, toolkit_release = nullptr;

// A scrolled window's clip window is a drawing area that only holds the
// scrolled part; the wheel over it scrolls.
bool uses_wheel_itself(Widget w)
{
    if (XmIsText(w) || XmIsList(w) || XmIsScrollBar(w)) return true;
    return XmIsDrawingArea(w) && std::strcmp(XtClass(w)->core_class.class_name, "XmClipWindow") != 0;
}

// The vertical scroll bar of the innermost scrolled window round w that
// shows one.
Widget vertical_bar_round(Widget w)
{
    for (Widget p = w; p && !XtIsShell(p); p = XtParent(p)) {
        if (!XmIsScrolledWindow(p)) continue;
        Widget bar = nullptr;
        XtVaGetValues(p, XmNverticalScrollBar, &bar, nullptr);
        if (bar && XtIsManaged(bar)) return bar;
    }
    return nullptr;
}

void scroll(Widget bar, bool up)
{
    int value = 0, slider = 0, increment = 0, page = 0, minimum = 0, maximum = 0;
    XmScrollBarGetValues(bar, &value, &slider, &increment, &page);
    XtVaGetValues(bar, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
    const int step = std::max(slider / 10, 1);  // a tenth of the view a notch
    const int to = std::clamp(value + (up ? -step : step), minimum, std::max(minimum, maximum - slider));
    if (to != value) XmScrollBarSetValues(bar, to, slider, increment, page, True);
}

Boolean dispatch_button(XEvent* event)
{
    const unsigned button = event->xbutton.button;
    if (button == Button4 || button == Button5) {
        Widget w = XtWindowToWidget(event->xany.display, event->xany.window);
        Widget bar = w && !uses_wheel_itself(w) ? vertical_bar_round(w) : nullptr;
        if (bar) {
            if (event->type == ButtonPress) scroll(bar, button == Button4);
            return True;
        }
    }
    return (event->type == ButtonPress ? toolkit_press : toolkit_release)(event);
}

}  // namespace

void scroll_with_wheel(Display* display)
{
    toolkit_press = XtSetEventDispatcher(display, ButtonPress, dispatch_button);
    toolkit_release = XtSetEventDispatcher(display, ButtonRelease, dispatch_button);
}
