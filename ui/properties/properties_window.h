// The Properties window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Properties window under parent, keeps its top widget in propertyWindow and returns it.
Widget create_properties_window(Widget parent);

// The overload, underload and line-width fields' Return callbacks.
void ovf_activateCb(Widget w, XtPointer client, XtPointer call);
void unf_activateCb(Widget w, XtPointer client, XtPointer call);
void lw_activateCb(Widget w, XtPointer client, XtPointer call);
