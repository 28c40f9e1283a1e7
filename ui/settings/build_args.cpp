/*
 * Sets Xt values and builds the Close button through the same widget_args list: begin_args opens
 * it, the put calls add to it, and the set or create call takes it.
 */
#include "ui/settings/build_args.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>


void set_resources(Widget w, std::initializer_list<std::pair<const char*, XtArgVal>> values)
{
    widget_args a;
    begin_args(a, w);
    for (const auto& v : values) put(a, v.first, v.second);
    set_values(w, a);
}

Widget make_close_button(Widget parent, const char* name, int x, int y, bool keep_size, XtCallbackProc activate)
{
    widget_args a;
    begin_args(a, parent);
    put_label(a, "Close");
    put(a, XmNtraversalOn, False);
    // Set only to switch resizing off; otherwise Motif's default, True, stays.
    if (keep_size) put(a, XmNrecomputeSize, False);
    put_geometry(a, x, y, 165, 102);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    Widget w = make_widget(XmCreatePushButton, parent, name, a);
    XtAddCallback(w, XmNactivateCallback, activate, nullptr);
    return w;
}
