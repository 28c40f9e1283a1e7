// The Magnify window's builder and its expose handlers.
#pragma once
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

// Builds the Magnify window under parent, keeps its top widget in magnifyWindow and returns it.
Widget create_magnify_window(Widget parent);

// Expose event handler of the drawing area: the last of a series redraws in place.
void m_expose_func(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

// The drawing area's exposeCallback: saves the beam centre when due and puts
// the beam-centre cross back in the Pixels and Values views.
void magnify_dA_exposeCallback(Widget w, XtPointer client, XtPointer call);

// A font named by "-ifont" or "-rfont": the name, else its bookman substitute
// (the five lucidatypewriter names), else "fixed"; null after saying so when
// not even "fixed" loads.
XFontStruct* load_option_font(const char* name);

// The substitute tried for a font name that did not load; null when none.
const char* option_font_substitute(const char* name);
