// The Magnify window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Magnify window under parent, keeps its top widget in magnifyWindow and returns it.
Widget create_magnify_window(Widget parent);
