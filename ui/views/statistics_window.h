// The Statistics window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Statistics window under parent, keeps its top widget in statWindow and returns it.
Widget create_statistics_window(Widget parent);

// The Close button: hides the window (its fields keep their text).
void statistics_close_activateCb(Widget w, XtPointer client, XtPointer call);
