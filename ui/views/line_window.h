// The Line window's builder and its redraws.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Line window under parent, keeps its top widget in lineWindow and returns it.
Widget create_line_window(Widget parent);

// Redraws the plot: the current profile (plot_source 2 or 3) or the histogram.
void line_dA_exposeCallback(Widget w, XtPointer client, XtPointer call);

// Calls the profile view of the rubber-band tool (rb_mode) with position for
// every coordinate: -2000 replots, -1234 commits a vertical drag.
void redraw_line_profile(int position);
